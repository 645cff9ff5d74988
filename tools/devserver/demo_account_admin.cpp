// The demo account's administration of its servers: rights, new servers and channels, and the
// parts a change edits.
#include "demo_account.h"

namespace tarvolin {

namespace {

// Every right a server's owner holds.
const QStringList kAllRights{"manageServer", "manageChannels", "manageRoles", "manageExpressions",
                             "invite", "kickBan", "manageMessages", "mentionAll", "pin", "speak",
                             "moveMembers", "soundboard"};

} // namespace

std::optional<bool> DemoAccount::may(const QString &guildId, const QString &right) const
{
    for (const Server &server : m_servers) {
        if (server.guild.value(u"id").toString() != guildId)
            continue;
        return server.guild.value(u"owner_id") == m_me.value(u"id")
               || server.permissions.contains(right);
    }
    return std::nullopt;
}

bool DemoAccount::changeServer(const QString &guildId, const std::function<void(ServerParts)> &how)
{
    for (Server &server : m_servers) {
        if (server.guild.value(u"id").toString() == guildId) {
            how(ServerParts{server.guild, server.roles, server.channels, server.members});
            return true;
        }
    }
    return false;
}

QString DemoAccount::createGuild(const QString &name)
{
    const QString guildId = newId();
    const QString myId = m_me.value(u"id").toString();
    addServer(QJsonObject{
        {"guild", QJsonObject{{"id", guildId}, {"name", name}, {"owner_id", myId}}},
        {"roles", QJsonArray{QJsonObject{{"id", guildId}, {"name", "@everyone"}, {"position", 0},
                                         {"everyone", true},
                                         {"permissions", QJsonArray{"invite", "speak", "soundboard"}}}}},
        {"permissions", QJsonArray::fromStringList(kAllRights)},
        {"channels", QJsonArray{QJsonObject{{"id", newId()}, {"name", "general"}, {"kind", "text"}, {"position", 0}},
                                QJsonObject{{"id", newId()}, {"name", "Lounge"}, {"kind", "voice"}, {"position", 1}}}},
    });
    return guildId;
}

void DemoAccount::addChannel(const QString &guildId, const QJsonObject &channel)
{
    const QString channelId = channel.value(u"id").toString();
    changeServer(guildId, [&](ServerParts parts) { parts.channels.append(channel); });
    m_guildOfChannel.insert(channelId, guildId);
    if (channel.value(u"kind").toString() != u"category") {
        addHistory(channelId,
                   {.channelId = channelId, .authors = {},
                    .me = {m_me.value(u"id").toString(), m_me.value(u"display_name").toString(), false},
                    .context = {}},
                   QJsonObject());
    }
}

std::optional<QString> DemoAccount::guildOf(const QString &channelId) const
{
    const QString guildId = m_guildOfChannel.value(channelId);
    if (guildId.isEmpty())
        return std::nullopt;
    return guildId;
}

} // namespace tarvolin
