// A direct conversation with one person or a group conversation, with its text channel named
// for display.
#pragma once

#include "api/json_value.h"
#include "api/models/channel.h"
#include "api/models/member.h"
#include "api/models/wire_enums.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvolin {

struct Conversation
{
    // Its text channel, named by the group's own name or else by the people in it.
    Channel channel;
    bool group = false;
    QList<Member> members;   // the account included
    ConversationState state = ConversationState::Open;   // absent or unknown: open
    std::optional<QString> ownerId;
    QString name;   // the group's own name as sent; may be empty
    std::optional<QString> iconUrl;

    static Conversation fromJson(const JsonValue &value, const QString &myId);

    // The other person of a direct conversation; none for a group or when nobody else is in it.
    const Member *other(const QString &myId) const;

    // Whether `a` comes before `b` in the list: a newer last message first.
    static bool newer(const Conversation &a, const Conversation &b);
};

// Puts the newest last message first; equal ones keep their order.
void sortNewestFirst(QList<Conversation> &conversations);

} // namespace tarvolin
