// The rows of the member list read from the store: the members who can see the current channel,
// split into online and offline, each sorted by name in lower case, under labels with counts.
#pragma once

#include "api/models/member.h"
#include "api/models/message_id.h"
#include "api/models/wire_enums.h"
#include "ui/common/avatar.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvolin {

class Workspace;

struct MemberRow
{
    enum class Kind { Label, Member };

    Kind kind = Kind::Member;
    QString text;        // the label, or the member's name
    MessageId accountId;
    AvatarLook avatar;   // with the presence dot in the online group only
    bool offline = false;   // of a label: it heads the offline group
    bool owner = false;
    QString voiceChannel;   // the voice channel the member is in; empty when not in voice
    QString line;           // the presence line; empty for none
    std::optional<qint64> colour;   // the highest coloured role's 0xRRGGBB
};

namespace member_rows {

// Offline when the store holds no presence; mobile, idle, busy and the rest count as online.
bool isOffline(PresenceStatus status);
// Sorted by the lower-cased name in code-unit order, equal names keeping their order.
void sortByName(QList<Member> &members);
QString nameOf(const Member &member);
// The rows of the members of the current server who see the current channel (all without
// one); none when no member list is held for the server.
std::optional<QList<MemberRow>> build(const Workspace &store);
// The row of one member as build() makes it; none when the member is not listed.
std::optional<MemberRow> rowOf(const Workspace &store, const QString &accountId);
// "Online — 12", "Offline — 3".
QString groupLabel(bool offline, qsizetype count);

}  // namespace member_rows

} // namespace tarvolin
