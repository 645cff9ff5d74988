/*
 * Works out the Now panel's lists from the store on each call and keeps nothing between calls.
 * Streams and games start from the presences of friends who are not offline; rooms start from the
 * servers' voice states and ask only whether a person is a friend. The sorts are stable, so
 * entries that tie stay in the order the store gave them instead of swapping places between
 * builds.
 */
#include "ui/friends/now_lists.h"

#include "state/store/people.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"

#include <algorithm>

namespace tarvolin {

namespace {

bool isFriend(const People &people, const QString &accountId)
{
    // An account without a relationship gives null and so counts as no friend, as do pending
    // requests and blocked accounts.
    const Relationship *relationship = people.relationships().find(accountId);
    return relationship && relationship->kind == RelationshipKind::Friend;
}

// The presences of friends who are not offline, in the order of the relationships.
QList<Presence> activeFriends(const People &people)
{
    QList<Presence> active;
    for (const auto &[accountId, relationship] : people.relationships()) {
        if (relationship.kind != RelationshipKind::Friend)
            continue;
        std::optional<Presence> presence = people.presence(accountId);
        if (presence && presence->status != PresenceStatus::Offline)
            active << std::move(*presence);
    }
    return active;
}

} // namespace

QList<NowLive> nowLive(const Workspace &workspace)
{
    QList<NowLive> live;
    for (const Presence &presence : activeFriends(workspace.people())) {
        if (const std::shared_ptr<const LiveStream> &stream = presence.extras().stream)
            live.append({presence.accountId, *stream});
    }
    std::stable_sort(live.begin(), live.end(),
                     [](const NowLive &a, const NowLive &b) { return a.stream.startedAt < b.stream.startedAt; });
    return live;
}

QList<NowRoom> nowRooms(const Workspace &workspace)
{
    const People &people = workspace.people();
    const Servers &servers = workspace.servers();
    QList<NowRoom> rooms;
    for (const QString &guildId : servers.guildOrder()) {
        const GuildView *view = servers.guildView(guildId);
        if (!view)
            continue;
        // QHash has no order of its own, so the channels are kept here in the order their first
        // voice state is met.
        QStringList order;
        QHash<QString, QList<VoiceState>> byChannel;
        for (const VoiceState &state : view->voiceStates) {
            if (!state.channelId)
                continue;
            if (!byChannel.contains(*state.channelId))
                order << *state.channelId;
            byChannel[*state.channelId] << state;
        }
        for (const QString &channelId : order) {
            const QList<VoiceState> &states = byChannel[channelId];
            // A voice state can name a channel that the view does not list; such a room is left
            // out.
            const auto channel = std::find_if(view->channels.cbegin(), view->channels.cend(),
                                              [&](const Channel &c) { return c.id == channelId; });
            if (channel == view->channels.cend())
                continue;
            NowRoom room{.channel = *channel, .serverName = view->guild.name, .people = {}};
            QList<VoiceState> others;
            // Keeps the order within both parts: friend A, stranger B, friend C becomes A, C, B.
            for (const VoiceState &state : states)
                (isFriend(people, state.accountId) ? room.people : others) << state;
            if (room.people.isEmpty())
                continue;
            room.people << others;
            rooms << room;
        }
    }
    // Everyone in the room counts, not friends alone: one friend among four others (5) goes ahead
    // of two friends by themselves (2).
    std::stable_sort(rooms.begin(), rooms.end(),
                     [](const NowRoom &a, const NowRoom &b) { return a.people.size() > b.people.size(); });
    return rooms;
}

QList<NowGame> nowGames(const Workspace &workspace, const QDateTime &now)
{
    QList<NowGame> games;
    // Holds positions in `games` rather than pointers, which an append could leave dangling when
    // the list grows.
    QHash<QString, qsizetype> byKey;
    for (const Presence &presence : activeFriends(workspace.people())) {
        if (!presence.activity || presence.activity->isEmpty())
            continue;
        const std::optional<QString> &gameId = presence.extras().gameId;
        // The prefixes keep a game whose id is "7" apart from an activity called "7". Without an
        // id, "Chess" and "chess" share one entry.
        const QString key = gameId ? QStringLiteral("id:") + *gameId : QStringLiteral("name:") + presence.activity->toLower();
        auto found = byKey.constFind(key);
        if (found == byKey.cend()) {
            found = byKey.insert(key, games.size());
            games.append({gameId, *presence.activity, {}});
        }
        games[*found].people.append({presence.accountId, presence.extras().activitySince});
    }
    for (NowGame &game : games) {
        // A player without a start time sorts as if starting at `now`, behind those who began
        // earlier. The one `now` for all comparisons keeps the order consistent.
        std::stable_sort(game.people.begin(), game.people.end(), [&now](const NowPlayer &a, const NowPlayer &b) {
            return a.since.value_or(now) < b.since.value_or(now);
        });
    }
    std::stable_sort(games.begin(), games.end(), [](const NowGame &a, const NowGame &b) {
        if (a.people.size() != b.people.size())
            return a.people.size() > b.people.size();
        return a.name < b.name;
    });
    return games;
}

bool readsPresenceOf(const Workspace &workspace, const QString &accountId)
{
    // Status is not looked at: an offline friend is in no stream or game list yet, but coming
    // online can change that.
    return isFriend(workspace.people(), accountId);
}

} // namespace tarvolin
