// The dev server's moderation records to start with: invites with uses and expiry, bans and an
// audit log with one entry of each action, in the server the demo account owns and in the one it
// manages.
#include "dev_server.h"

#include <QDateTime>

namespace tarvolin {

namespace {

// Server ids, used below as the keys for bans and audit entries and as the `guild_id` of invites.
constexpr char kOwned[] = "200";
constexpr char kManaged[] = "600";

// Times are counted from the moment of the call, with negative hours lying in the past, so the
// records look equally recent whenever the server is started.
QString hoursOn(qint64 hours)
{
    return QDateTime::currentDateTimeUtc().addSecs(hours * 3600).toString(Qt::ISODate);
}

// A `maxUses` of 0 sets no limit, as the seeded "raidnight" shows with 12 uses against 0. Without
// an expiry the field is left out altogether rather than sent as null.
QJsonObject invite(const QString &guildId, const QString &code, const QString &inviter, qint64 maxUses, qint64 uses,
                   std::optional<qint64> expiresInHours)
{
    QJsonObject made{{"code", code}, {"guild_id", guildId}, {"inviter_id", inviter}, {"max_uses", maxUses}, {"uses", uses}};
    if (expiresInHours)
        made.insert(u"expires_at", hoursOn(*expiresInHours));
    return made;
}

// `hoursAgo` is given as a positive number and negated here, the reverse of how `invite` takes its
// expiry.
QJsonObject ban(const QString &id, const QString &username, const QString &name, const QString &reason, qint64 hoursAgo)
{
    return {{"account_id", id},     {"username", username},           {"display_name", name},
            {"role_ids", QJsonArray()}, {"reason", reason}, {"created_at", hoursOn(-hoursAgo)}};
}

// Every action the log knows, newest first, and one it does not.
QJsonArray auditLog()
{
    struct Line
    {
        // Actors and targets are names as text, not account ids, so an entry can name someone or
        // something that no longer exists.
        const char *action, *actor, *target, *reason;
    };
    // The position in the table sets the age. Rows about the same thing therefore run upwards in
    // time, as with "raid-planning", whose creation stands below its update. A row put in the
    // middle makes all rows under it five hours older.
    static const Line kLines[] = {
        {"guild.lock", "Mira", "", ""},
        {"sound.delete", "Demo Player", "airhorn", ""},
        {"sound.update", "Demo Player", "drumroll", ""},
        {"sound.create", "Mira", "drumroll", ""},
        {"sticker.delete", "Mira", "old-logo", ""},
        {"sticker.update", "Mira", "gg", ""},
        {"sticker.create", "Mira", "gg", ""},
        {"emoji.delete", "Oleg", "pepe", ""},
        {"emoji.update", "Oleg", "raid", ""},
        {"emoji.create", "Oleg", "raid", ""},
        {"message.remove", "Oleg", "Sam", "Spoilers"},
        {"message.delete", "Mira", "Tobi", ""},
        {"invite.revoke", "Demo Player", "oldlink", ""},
        {"invite.create", "Mira", "raidnight", ""},
        {"member.roles", "Demo Player", "Kate", ""},
        {"member.timeout", "Mira", "Sam", "Flooding voice"},
        {"member.unban", "Demo Player", "Jonas", "Second chance"},
        {"member.ban", "Mira", "Griefer", "Griefing raids"},
        {"member.kick", "Oleg", "Spammer", "Links in every channel"},
        {"member.leave", "Marco", "", ""},
        {"member.join", "Priya", "", ""},
        {"role.delete", "Demo Player", "Trial", ""},
        {"role.update", "Demo Player", "Officer", ""},
        {"role.create", "Demo Player", "Veteran", ""},
        {"channel.delete", "Mira", "old-news", ""},
        {"channel.update", "Mira", "raid-planning", ""},
        {"channel.create", "Mira", "raid-planning", ""},
        {"guild.owner", "Lena", "Demo Player", ""},
        {"guild.image", "Demo Player", "", ""},
        {"guild.about", "Demo Player", "", ""},
        {"guild.rename", "Demo Player", "", ""},
        {"guild.create", "Lena", "", ""},
    };
    QJsonArray entries;
    // The first entry is 1 hour old, the next 6, then 11, and the last of the 32 is 156 hours old,
    // so the whole log fits within a week.
    qint64 hoursAgo = 1;
    for (const Line &line : kLines) {
        entries.append(QJsonObject{{"action", line.action},
                                   {"actor_name", line.actor},
                                   {"target", line.target},
                                   {"reason", line.reason},
                                   {"created_at", hoursOn(-hoursAgo)}});
        hoursAgo += 5;
    }
    return entries;
}

} // namespace

// Needs the demo account to be loaded already, since its id is written into the invites as the
// inviter.
void DevServer::seedServerSettings()
{
    const QString me = m_account.me().value(u"id").toString();
    // The invites cover the states a client has to show: unlimited, partly used (2 of 5), used up
    // (1 of 1) and expired a day ago.
    for (const QJsonObject &made :
         {invite(kOwned, "raidnight", me, 0, 12, std::nullopt), invite(kOwned, "officers", "101", 5, 2, 72),
          invite(kOwned, "usedup01", me, 1, 1, std::nullopt), invite(kOwned, "expired1", "102", 0, 3, -24),
          invite(kManaged, "forgejam", me, 10, 4, 24), invite(kManaged, "makers", "121", 0, 7, std::nullopt)}) {
        // Invites are stored by code alone, across both servers, so each code here has to be
        // different.
        m_guildInvites.insert(made.value(u"code").toString(), made);
    }
    // One of the two bans has no reason, so that case can be seen as well.
    m_bans.insert(kOwned, QJsonArray{ban("9001", "griefer", "Griefer", "Griefing raids", 30),
                                     ban("9002", "spammer", "Spammer", QString(), 80)});
    m_bans.insert(kManaged, QJsonArray{ban("9003", "bot", "Link Bot", "Advertising", 5)});
    m_audit.insert(kOwned, auditLog());
    // This single entry matches the managed server's one ban in target, reason and age; change
    // them together.
    m_audit.insert(kManaged, QJsonArray{QJsonObject{{"action", "member.ban"},
                                                    {"actor_name", "Demo Player"},
                                                    {"target", "Link Bot"},
                                                    {"reason", "Advertising"},
                                                    {"created_at", hoursOn(-5)}}});
}

} // namespace tarvolin
