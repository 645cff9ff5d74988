// How the composer writes references to people, roles and channels into message text and reads
// them back: the word typed after "@" or "#", the insertion of a picked entry, and the two
// conversions between readable names and reference tokens.
#pragma once

#include "api/models/channel.h"
#include "api/models/member.h"
#include "api/models/role.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tarvolin {

// A text field's value: its text, its selection (-1 when there is none) and its composing range
// (-1 when there is none). Offsets count UTF-16 units.
struct EditingValue {
    QString text;
    qsizetype selectionStart = -1;
    qsizetype selectionEnd = -1;
    qsizetype composingStart = -1;
    qsizetype composingEnd = -1;
    bool operator==(const EditingValue &) const = default;
};

// The word typed after an "@" (or "#") just before a collapsed caret: the trigger at the start
// of the text or after white space, then at most 32 characters that are neither white space nor
// "@" nor "#". Empty right after the trigger; none without such a trigger.
std::optional<QString> mentionQuery(const EditingValue &value);
std::optional<QString> channelQuery(const EditingValue &value);

// The value with the text from the last `trigger` before the caret up to the caret replaced by
// the trigger, `insert` and one space; the caret goes behind the space.
EditingValue insertChoice(const EditingValue &value, QChar trigger, const QString &insert);

// Rewrites "@" + role name, "@" + username and "#" + channel name into reference tokens, in that
// order. Words that name nothing in the lists stay as typed.
QString toWire(const QString &text, const QList<Member> &people, const QList<Channel> &channels,
               const QList<Role> &roles);

// The names that reference tokens are read back into; none when a name is not known.
struct ReferenceNames {
    std::function<std::optional<QString>(const QString &accountId)> username;
    std::function<std::optional<QString>(const QString &roleId)> roleName;        // open server
    std::function<std::optional<QString>(const QString &channelId)> channelName;  // open server
};

// Turns person, role and channel tokens back into "@" + username, "@" + role name and "#" +
// channel name; a token whose name is not known stays a token.
QString fromWire(const QString &text, const ReferenceNames &names);

} // namespace tarvolin
