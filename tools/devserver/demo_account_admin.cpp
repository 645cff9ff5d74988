// The demo account's administration of its servers: rights, new servers and channels, and the
// parts a change edits.
#include "demo_account.h"

#include <QHash>

namespace tarvolin {

namespace {

// Every right a server's owner holds.
const QStringList kAllRights{"manageServer", "manageChannels", "manageRoles", "manageExpressions",
                             "invite", "kickBan", "manageMessages", "mentionAll", "pin", "speak",
                             "moveMembers", "soundboard"};

// The roles a server file names, with ids of the new server, highest first; `ids`
// learns each role's id by the key the file's channels name it by.
QJsonArray rolesOfLayout(const QJsonObject &layout, const std::function<QString()> &newId,
                         QHash<QString, QString> &ids)
{
    QJsonArray roles;
    for (const QJsonValue value : layout.value(u"roles").toArray()) {
        const QJsonObject role = value.toObject();
        const QString name = role.value(u"name").toString().trimmed();
        // A role without a name is left out and its key is not learned, so channels that name it
        // lose that entry in channelOfLayout.
        if (name.isEmpty())
            continue;
        const QString id = newId();
        ids.insert(role.value(u"key").toString(), id);
        // The size is read before the role is appended, so positions start at 1, and a skipped
        // role leaves no gap.
        QJsonObject made{{"id", id}, {"name", name}, {"position", roles.size() + 1}, {"permissions", QJsonArray()}};
        const QString colour = role.value(u"color").toString();
        bool read = false;
        // Only the form "#rrggbb" is read: "#3366ff" gives 3368703. Anything else leaves `read`
        // false and the role without a colour key, which keeps it distinct from black, whose value
        // is 0.
        const int rgb = colour.startsWith(u'#') && colour.size() == 7 ? colour.mid(1).toInt(&read, 16) : 0;
        if (read)
            made.insert(u"color", rgb);
        roles.append(made);
    }
    return roles;
}

// One channel of a server file as the new server holds it; its role keys become role ids.
QJsonObject channelOfLayout(const QJsonObject &entry, const QString &id, qsizetype position,
                            const QString &parentId, const QHash<QString, QString> &ids)
{
    const QString kind = entry.value(u"kind").toString();
    // Any kind other than voice or category, a missing one included, becomes a text channel.
    QJsonObject channel{{"id", id},
                        {"name", entry.value(u"name").toString()},
                        {"kind", kind == u"voice" || kind == u"category" ? kind : QStringLiteral("text")},
                        {"position", position}};
    if (!parentId.isEmpty())
        channel.insert(u"parent_id", parentId);
    // Zero, negative and missing numbers are not copied, so the key is present only where a limit
    // applies.
    for (const char *number : {"slow_seconds", "voice_limit"}) {
        if (const qint64 value = entry.value(QLatin1String(number)).toInteger(); value > 0)
            channel.insert(QLatin1String(number), value);
    }
    // Keys that rolesOfLayout did not learn are dropped. A private channel whose keys are all
    // unknown stays private with an empty "see" list.
    const auto roleIds = [&](const QJsonValue &keys) {
        QJsonArray named;
        for (const QJsonValue key : keys.toArray()) {
            if (const QString role = ids.value(key.toString()); !role.isEmpty())
                named.append(role);
        }
        return named;
    };
    if (entry.value(u"private").toBool()) {
        channel.insert(u"private", true);
        channel.insert(u"see", roleIds(entry.value(u"see")));
    }
    // An empty array is kept and differs from a missing key: "write" is set only when the file
    // gives a list.
    if (entry.value(u"write").isArray())
        channel.insert(u"write", roleIds(entry.value(u"write")));
    return channel;
}

} // namespace

// The owner passes whatever the permissions list says; for anyone else the right has to be in it.
// None is kept apart from false so that a caller can tell an unknown server from a missing right.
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

// `how` gets references to the stored parts, so its edits take effect at once. It must not keep
// them after it returns, nor add or remove servers, because m_servers is being walked.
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

// Puts together a seed of the same shape as the demo file's servers and lets addServer do the
// storing. The server's id also serves as the id of its everyone role.
QString DemoAccount::createGuild(const QString &name, const QJsonObject &layout)
{
    const QString guildId = newId();
    const QString myId = m_me.value(u"id").toString();
    QJsonArray roles;
    QJsonArray channels;
    if (layout.isEmpty()) {
        channels = {QJsonObject{{"id", newId()}, {"name", "general"}, {"kind", "text"}, {"position", 0}},
                    QJsonObject{{"id", newId()}, {"name", "Lounge"}, {"kind", "voice"}, {"position", 1}}};
    } else {
        // A built-in template or a server file: its roles, then its categories and channels in
        // order, a category's own channels under it.
        QHash<QString, QString> roleIds;
        // Roles come before channels because this call fills roleIds, through which
        // channelOfLayout translates the role keys.
        roles = rolesOfLayout(layout, [this] { return newId(); }, roleIds);
        for (const QJsonValue value : layout.value(u"channels").toArray()) {
            const QJsonObject entry = value.toObject();
            const QString id = newId();
            // Positions count through categories and their children alike: a category at 0 with
            // two channels gives them 1 and 2, and the next top-level entry gets 3.
            const QJsonObject channel = channelOfLayout(entry, id, channels.size(), {}, roleIds);
            channels.append(channel);
            if (channel.value(u"kind").toString() != u"category")
                continue;
            for (const QJsonValue inner : entry.value(u"channels").toArray()) {
                QJsonObject child = inner.toObject();
                // Nesting is one level deep: what stands inside a category is a channel.
                if (child.value(u"kind").toString() == u"category")
                    child.insert(u"kind", "text");
                channels.append(channelOfLayout(child, newId(), channels.size(), id, roleIds));
            }
        }
    }
    // The everyone role ranks below every other.
    roles.append(QJsonObject{{"id", guildId}, {"name", "@everyone"}, {"position", roles.size() + 1},
                             {"everyone", true}, {"permissions", QJsonArray{"invite", "speak", "soundboard"}}});
    // No "members" are given, so the account alone belongs, and as owner it holds every right.
    addServer(QJsonObject{
        {"guild", QJsonObject{{"id", guildId}, {"name", name}, {"owner_id", myId}}},
        {"roles", roles},
        {"permissions", QJsonArray::fromStringList(kAllRights)},
        {"channels", channels},
    });
    return guildId;
}

void DemoAccount::addChannel(const QString &guildId, const QJsonObject &channel)
{
    const QString channelId = channel.value(u"id").toString();
    changeServer(guildId, [&](ServerParts parts) { parts.channels.append(channel); });
    // Categories are recorded too, so guildOf finds their server, but they get no history below.
    m_guildOfChannel.insert(channelId, guildId);
    if (channel.value(u"kind").toString() != u"category") {
        // There are no other authors, and the empty seed leaves the history's settings at what
        // HistorySpec reads from an empty object.
        addHistory(channelId,
                   {.channelId = channelId, .authors = {},
                    .me = {m_me.value(u"id").toString(), m_me.value(u"display_name").toString(), false},
                    .context = {}},
                   QJsonObject());
    }
}

std::optional<QString> DemoAccount::guildOf(const QString &channelId) const
{
    // An unknown channel and a conversation, which is stored with an empty server id, both read as
    // empty here and give none.
    const QString guildId = m_guildOfChannel.value(channelId);
    if (guildId.isEmpty())
        return std::nullopt;
    return guildId;
}

} // namespace tarvolin
