// The dev server's team sessions and room game picks: their calls, each change told to the
// teams' members, and teams that fill, empty and start now and then.
#include "dev_replies.h"
#include "dev_server.h"

#include "api/team_routes.h"

#include <QDateTime>

namespace tarvolin {

// DevTeams gives the first room to the team the account leads and spreads other teams over the
// rest, so the order built here matters.
DevTeams DevServer::seedTeams(const DemoAccount &account)
{
    // The Night Raid room of a full raid first: the account's own team is there.
    QList<DevTeams::Room> rooms;
    for (const DemoAccount::VoiceRoom &room : account.voiceRooms()) {
        if (room.guildId.isEmpty())
            continue;
        DevTeams::Room held{room.guildId, room.channelId, room.occupants};
        // Only a guild 200 room with a limit of at least 4 moves to the front, and only while the
        // front room belongs to another guild, so a later room of guild 200 can't displace an
        // earlier one.
        if (rooms.isEmpty() || room.guildId != u"200" || room.limit < 4
            || rooms.first().guildId == u"200")
            rooms.append(held);
        else
            rooms.prepend(held);
    }
    return DevTeams(account.me().value(u"id").toString(), rooms,
                    QDateTime::currentMSecsSinceEpoch());
}

namespace {

// A 204 has no body, so it skips the JSON path.
FakeReply replyOf(const DevTeams::Answer &answer)
{
    return answer.status == 204 ? FakeReply::raw(204) : dev::json(answer.status, answer.body);
}

} // namespace

// Broadcasts one event for each changed id, carrying the id alone, and then hands back the reply.
// A refused command has an empty changed list, so nothing is announced.
std::optional<FakeReply> DevServer::toldTeams(DevTeams::Outcome outcome)
{
    for (const QString &teamId : std::as_const(outcome.changed))
        broadcast(QStringLiteral("SESSION_CHANGED"), QJsonObject{{"id", teamId}});
    return replyOf(outcome.reply);
}

// The handlers capture this, so the routes must not outlive the server. The clock is read inside
// each call that needs it, not when the table is built.
QList<DevRoute> DevServer::teamRoutes()
{
    const QString &p = DevRoutes::kPart;
    using Request = const FakeRequest &;
    using Path = const QStringList &;
    using Reply = std::optional<FakeReply>;
    constexpr auto kSignedIn = DevRoute::Access::SignedIn;
    const auto now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return {
        {"GET", routes::gameSessions(), kSignedIn, [this](Request r, Path) -> Reply {
             return dev::json(200, m_teams.page(r.queryItems()));
         }},
        {"GET", routes::gameSessionGames(), kSignedIn, [this](Request r, Path) -> Reply {
             return dev::json(200, m_teams.games(r.queryItems()));
         }},
        {"GET", routes::mySessions(), kSignedIn, [this](Request, Path) -> Reply {
             return dev::json(200, m_teams.mine());
         }},
        {"POST", routes::gameSessions(), kSignedIn, [this, now](Request r, Path) -> Reply {
             return toldTeams(m_teams.create(r.json(), now()));
         }},
        {"POST", routes::sessionCommands(p), kSignedIn, [this, now](Request r, Path path) -> Reply {
             const JsonValue body = r.json();
             DevTeams::Outcome outcome = m_teams.command(path[0], body, now());
             // The leader's answer to a join request reaches the asker's request as well.
             const QString action = body["action"].textOr({});
             // Only an accepted command reaches the partner requests; after a refusal such as
             // not_leader the asker's request stays as it was. This must run before outcome is
             // moved into toldTeams().
             if (outcome.reply.status == 200 && (action == u"admit" || action == u"decline")) {
                 for (const QString &event : m_partners.answerAsk(body["target"].textOr({}), action == u"admit", now()))
                     broadcast(event, QJsonObject{});
             }
             return toldTeams(std::move(outcome));
         }},
        {"PUT", routes::sessionHidden(p), kSignedIn, [this](Request, Path path) -> Reply {
             // Hiding changes only what this account sees listed, so the answer goes out without a
             // SESSION_CHANGED broadcast.
             return replyOf(m_teams.hide(path[0], true));
         }},
        {"DELETE", routes::sessionHidden(p), kSignedIn, [this](Request, Path path) -> Reply {
             return replyOf(m_teams.hide(path[0], false));
         }},
        {"POST", routes::roomGameMatches(p), kSignedIn, [this](Request, Path path) -> Reply {
             // Asking again for the same room returns the pick already running there.
             return replyOf(m_teams.startPick(path[0]));
         }},
        {"GET", routes::gameMatch(p), kSignedIn, [this](Request, Path path) -> Reply {
             return replyOf(m_teams.pick(path[0]));
         }},
        {"PUT", routes::matchParticipation(p), kSignedIn, [this](Request r, Path path) -> Reply {
             return replyOf(m_teams.participate(path[0], r.json()));
         }},
    };
}

std::optional<DevEvent> DevServer::livelyTeam()
{
    // One lively step in this many changes a team.
    constexpr qint64 kTeamEvery = 5;
    // Steps 2, 7, 12 and so on pass this test.
    if (m_livelySteps % kTeamEvery != 2)
        return std::nullopt;
    const QStringList changed = m_teams.stepLively();
    if (changed.isEmpty())
        return std::nullopt;
    // stepLively() returns at most one id, so the first is the whole change.
    return DevEvent{QStringLiteral("SESSION_CHANGED"), QJsonObject{{"id", changed.first()}}};
}

} // namespace tarvolin
