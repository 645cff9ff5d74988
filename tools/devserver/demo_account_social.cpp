// The demo account's own writes: its messages taken back or forwarded, its conversations, its
// relations to people and the servers it leaves.
#include "demo_account.h"

#include <algorithm>

namespace tarvolin {

// Looks the message up first, so that Unknown is told apart from NotMine.
DemoAccount::Removal DemoAccount::remove(const QString &channelId, const QString &messageId)
{
    const std::optional<QJsonObject> held = message(channelId, messageId);
    if (!held)
        return Removal::Unknown;
    // The author is compared first, so removePosted() is tried only on the account's own messages.
    // If it returns false, the answer is NotMine too. The operator[] lookup adds no entry here,
    // because message() has already found the history.
    if (held->value(u"author_id") != m_me.value(u"id") || !m_histories[channelId].removePosted(messageId))
        return Removal::NotMine;
    return Removal::Removed;
}

std::optional<QJsonObject> DemoAccount::message(const QString &channelId, const QString &messageId) const
{
    const auto history = m_histories.constFind(channelId);
    if (history == m_histories.cend())
        return std::nullopt;
    // lowerBound() gives the place where the id would stand, which may be the end or a later
    // message, so both the range and the id itself are checked.
    const qsizetype index = history->lowerBound(messageId);
    if (index >= history->size() || history->idAt(index) != messageId)
        return std::nullopt;
    return history->at(index);
}

// Copies the original's author, text and origin into a new message of the account's own, so the
// forwarded part does not follow later edits of the original.
QJsonObject DemoAccount::forward(const QString &channelId, const QJsonObject &original,
                                 const std::optional<QString> &comment)
{
    QJsonObject forwarded{
        {"author_id", original.value(u"author_id")},
        {"author_name", original.value(u"author_name")},
        {"content", original.value(u"content")},
        {"channel_id", original.value(u"channel_id")},
        {"message_id", original.value(u"id")},
        {"created_at", original.value(u"created_at")},
    };
    // The guild id is added only for an original from a server channel; one from a conversation
    // has no such field.
    const QString guildId = m_guildOfChannel.value(original.value(u"channel_id").toString());
    if (!guildId.isEmpty())
        forwarded.insert(u"guild_id", guildId);
    // The message is posted before the forward is attached, because change() finds it by the id
    // that post() assigns. Without a comment the content is an empty string. Posting also marks
    // the target place as read.
    const QJsonObject message = post(channelId, comment.value_or(QString()), std::nullopt, std::nullopt);
    return *m_histories[channelId].change(message.value(u"id").toString(),
                                          [&forwarded](QJsonObject &held) { held.insert(u"forward", forwarded); });
}

// Returns nullopt if nobody is left to talk to or if any recipient is unknown. A direct
// conversation that already exists is returned instead of a second one, while a group is made anew
// each time.
std::optional<QJsonObject> DemoAccount::openConversation(const QStringList &recipients, const QString &name)
{
    const QString myId = m_me.value(u"id").toString();
    QStringList others = recipients;
    // The account's own id and repeated ids go before the size decides the kind: a list of the
    // account, A and A again becomes just A, a direct conversation and not a group.
    others.removeAll(myId);
    others.removeDuplicates();
    if (others.isEmpty() || std::any_of(others.begin(), others.end(), [this](const QString &id) { return !person(id); }))
        return std::nullopt;
    const bool group = others.size() > 1;
    if (!group) {
        for (const QJsonObject &held : m_conversations) {
            const QJsonArray members = held.value(u"members").toArray();
            if (held.value(u"kind").toString() == u"direct"
                && std::any_of(members.begin(), members.end(),
                               [&](const QJsonValue &m) { return m[u"account_id"].toString() == others[0]; }))
                return withMarks(held);
        }
    }
    QJsonObject seed{{"id", QString::number(nextId())},
                     {"kind", group ? "group" : "direct"},
                     {"members", QJsonArray::fromStringList(QStringList{myId} + others)}};
    // Only a group gets an owner and a name; a name given for a direct conversation is ignored,
    // and a blank one is left out.
    if (group) {
        seed.insert(u"owner_id", myId);
        if (!name.trimmed().isEmpty())
            seed.insert(u"name", name.trimmed());
    }
    // The next step takes the last entry and puts it first, so it depends on the new conversation
    // being last in m_conversations at that point.
    addConversation(seed);
    // The newest conversation goes first, as the client sorts them.
    m_conversations.prepend(m_conversations.takeLast());
    return withMarks(m_conversations.first());
}

std::optional<QJsonObject> DemoAccount::conversation(const QString &channelId) const
{
    for (const QJsonObject &held : m_conversations) {
        if (held.value(u"id").toString() == channelId)
            return withMarks(held);
    }
    return std::nullopt;
}

// The function changes the held object in place, so the change lasts, and it runs only if the
// conversation is found. The marks are added to the returned copy alone.
std::optional<QJsonObject> DemoAccount::changeConversation(const QString &channelId,
                                                           const std::function<void(QJsonObject &)> &how)
{
    for (QJsonObject &held : m_conversations) {
        if (held.value(u"id").toString() == channelId) {
            how(held);
            return withMarks(held);
        }
    }
    return std::nullopt;
}

// Takes the conversation off the list only; its history and its mark are kept elsewhere and stay.
// False means that no conversation had this id.
bool DemoAccount::dropConversation(const QString &channelId)
{
    return m_conversations.removeIf([&](const QJsonObject &held) { return held.value(u"id").toString() == channelId; }) > 0;
}

// The account's own entry is put together from m_me, and only other ids are looked up through
// person().
std::optional<QJsonObject> DemoAccount::memberOf(const QString &accountId) const
{
    if (accountId == m_me.value(u"id").toString()) {
        return QJsonObject{{"account_id", accountId},
                           {"username", m_me.value(u"username")},
                           {"display_name", m_me.value(u"display_name")}};
    }
    const DemoPerson *someone = person(accountId);
    return someone ? std::optional(someone->member()) : std::nullopt;
}

// The name must match exactly, including upper and lower case, and only the people in m_people are
// searched.
std::optional<QString> DemoAccount::accountNamed(const QString &username) const
{
    for (const DemoPerson &someone : m_people) {
        if (someone.username == username)
            return someone.id;
    }
    return std::nullopt;
}

// Replaces the relation to a person and returns the new one. The person must be known, because
// person() is dereferenced unchecked.
QJsonObject DemoAccount::relate(const QString &accountId, const QString &kind)
{
    const auto held = std::find_if(m_relationships.begin(), m_relationships.end(), [&](const QJsonValue &r) {
        return r[u"account_id"].toString() == accountId;
    });
    // The current kind is read here, before the entry is erased, since the choice between asking
    // and accepting depends on it.
    const QString now = held != m_relationships.end() ? (*held)[u"kind"].toString() : QStringLiteral("none");
    QJsonObject relationship = person(accountId)->member();
    // A friend is made by accepting their request; asking first leaves the request waiting.
    const bool asks = kind == u"friend" && now != u"incoming" && now != u"friend";
    // Asking from "none" gives "outgoing", and asking again keeps it so; from "incoming" the same
    // call gives "friend".
    relationship.insert(u"kind", asks ? QStringLiteral("outgoing") : kind);
    if (held != m_relationships.end())
        m_relationships.erase(held);
    // With "none" nothing is put back, so the relation is gone from the list, though the returned
    // object still carries that kind for the caller.
    if (kind != u"none")
        m_relationships.append(relationship);
    return relationship;
}

// The account's own servers are the ones searched, so membership of the other person is the only
// test. The icon is included only when the server has one.
QJsonArray DemoAccount::mutualGuilds(const QString &accountId) const
{
    QJsonArray shared;
    for (const Server &server : m_servers) {
        const bool in = std::any_of(server.members.begin(), server.members.end(),
                                    [&](const QJsonValue &m) { return m[u"account_id"].toString() == accountId; });
        if (in) {
            QJsonObject guild{{"id", server.guild.value(u"id")}, {"name", server.guild.value(u"name")}};
            if (server.guild.contains(u"icon_url"))
                guild.insert(u"icon_url", server.guild.value(u"icon_url"));
            shared.append(guild);
        }
    }
    return shared;
}

// The channels, members and voice states go with the server entry that holds them. False means
// that no server had this id.
bool DemoAccount::leaveGuild(const QString &guildId)
{
    return m_servers.removeIf([&](const Server &server) { return server.guild.value(u"id").toString() == guildId; }) > 0;
}

} // namespace tarvolin
