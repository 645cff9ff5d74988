#include "api/models/conversation.h"

#include "api/models/model_reading.h"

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
    QList<Member> members = model::list<Member>(value["members"]);
    QString name = value["name"].textOr(QString());
    Channel channel{
        .id = value["id"].text(),
        .name = shownName(name, members, myId),
        .kind = ChannelKind::Text,
        .canWrite = value["can_write"].flagOr(true),
        .lastMessageId = value["last_message_id"].textOr(QStringLiteral("0")),
        .lastReadId = value["last_read_id"].textOr(QStringLiteral("0")),
    };
    return Conversation{
        .channel = std::move(channel),
        .group = isGroup(value["kind"]),
        .members = std::move(members),
        .state = value["state"].isNull() ? ConversationState::Open
                                        : wireValue(value["state"], ConversationState::Open),
        .ownerId = value["owner_id"].optText(),
        .name = std::move(name),
        .iconUrl = value["icon_url"].optText(),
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
