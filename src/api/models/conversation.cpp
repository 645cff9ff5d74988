#include "api/models/conversation.h"

#include "api/json_fields.h"
#include "api/models/model_reading.h"

namespace tarvolin {

namespace {

// The group's own name, else the others' names, else (alone in it) everyone's names.
QString shownName(const QString &name, const QList<Member> &members, const QString &myId)
{
    if (!name.isEmpty())
        return name;
    QStringList others;
    for (const Member &member : members) {
        if (member.accountId != myId)
            others.append(member.displayName);
    }
    if (others.isEmpty()) {
        for (const Member &member : members)
            others.append(member.displayName);
    }
    return others.join(u", ");
}

bool isGroup(const JsonValue &kind)
{
    return kind.isText() && kind.textView() == "group";
}

} // namespace

Conversation Conversation::fromJson(const JsonValue &value, const QString &myId)
{
    const JsonFields<"members", "name", "id", "can_write", "last_message_id", "last_read_id",
                     "kind", "state", "owner_id", "icon_url"> f(value);
    QList<Member> members = model::list<Member>(f.get<"members">());
    QString name = f.get<"name">().textOr(QString());
    Channel channel{
        .id = f.get<"id">().text(),
        .name = shownName(name, members, myId),
        .kind = ChannelKind::Text,
        .canWrite = f.get<"can_write">().flagOr(true),
        .lastMessageId = Channel::markOf(f.get<"last_message_id">()),
        .lastReadId = Channel::markOf(f.get<"last_read_id">()),
    };
    return Conversation{
        .channel = std::move(channel),
        .group = isGroup(f.get<"kind">()),
        .members = std::move(members),
        .state = f.get<"state">().isNull() ? ConversationState::Open
                                        : wireValue(f.get<"state">(), ConversationState::Open),
        .ownerId = f.get<"owner_id">().optText(),
        .name = std::move(name),
        .iconUrl = f.get<"icon_url">().optText(),
    };
}

const Member *Conversation::other(const QString &myId) const
{
    if (group)
        return nullptr;
    for (const Member &member : members) {
        if (member.accountId != myId)
            return &member;
    }
    return nullptr;
}

} // namespace tarvolin
