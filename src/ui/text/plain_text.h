// A message text flattened into one line of plain text, for places that cannot draw markup
// (the reply quote of a message, search results).
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tarvolin {

class Workspace;

// An account id to the person's display name, or none when the name is not known.
using NameLookup = std::function<std::optional<QString>(const QString &accountId)>;

// The display names of the people the store knows.
NameLookup peopleNames(const Workspace &workspace);

// `spoilerWord` stands in for each spoiler ("[spoiler]").
QString plainText(const QString &text, const NameLookup &nameOf, const QString &spoilerWord);

} // namespace tarvolin
