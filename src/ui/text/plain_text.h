// A message text flattened into one line of plain text, for places that cannot draw markup
// (the reply quote of a message, search results, popups).
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tarvolin {

class L10n;
class Workspace;

// An account id to the person's display name, or none when the name is not known.
using NameLookup = std::function<std::optional<QString>(const QString &accountId)>;

// The display names of the people the store knows.
NameLookup peopleNames(const Workspace &workspace);

// In the language of `l10n`: its spoiler word stands in for each spoiler ("[spoiler]"), and each
// time is written for the reader as the message list writes it.
QString plainText(const QString &text, const NameLookup &nameOf, const L10n &l10n);

} // namespace tarvolin
