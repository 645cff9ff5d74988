// A store on the fake backend with a real, identified gateway; JSON makers for the snapshot and
// the events; the game, team and partner services as call logs.
#pragma once

#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/store/account.h"
#include "state/store/calls.h"
#include "state/store/conversations.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"

#include "api/api.h"
#include "api/gateway.h"

#include "support/async.h"
#include "support/fake_backend.h"

#include <QByteArray>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <set>

namespace tarvolin {

using namespace std::chrono_literals;

inline QByteArray memberJson(const QByteArray &id, const QByteArray &name,
                             const QByteArray &roles = "[]")
{
    return R"({"account_id":")" + id + R"(","username":")" + name.toLower()
           + R"(","display_name":")" + name + R"(","role_ids":)" + roles + "}";
}

inline const QByteArray kMe = memberJson("1", "Me");

inline QByteArray channelJson(const QByteArray &id, const QByteArray &kind, int position,
                              const QByteArray &lastMessage = "0", const QByteArray &lastRead = "0",
                              int mentions = 0)
{
    return R"({"id":")" + id + R"(","name":"c)" + id + R"(","kind":")" + kind
           + R"(","position":)" + QByteArray::number(position) + R"(,"last_message_id":")"
           + lastMessage + R"(","last_read_id":")" + lastRead + R"(","mention_count":)"
           + QByteArray::number(mentions) + "}";
}

// `rest` holds further members of the view ("roles", "voice_states").
inline QByteArray guildJson(const QByteArray &id, const QByteArrayList &channels,
                            const QByteArray &rest = {})
{
    return R"({"guild":{"id":")" + id + R"(","name":"Server )" + id
           + R"(","owner_id":"9"},"member_count":3,"permissions":[],"channels":[)"
           + channels.join(',') + "]" + (rest.isEmpty() ? QByteArray() : "," + rest) + "}";
}

inline QByteArray conversationJson(const QByteArray &id, const QByteArray &lastMessage,
                                   const QByteArray &members, const QByteArray &rest = {})
{
    return R"({"id":")" + id + R"(","kind":"direct","last_message_id":")" + lastMessage
           + R"(","members":[)" + members + "]" + (rest.isEmpty() ? QByteArray() : "," + rest)
           + "}";
}

// Server 10: category 100, text 101 (unread from 400 to 500), text 102, voice 103.
// Server 20: text 201, voice 202. Conversations 300 (with Two) and 301 (with Three).
inline const QByteArrayList kGuilds{
    guildJson("10", {channelJson("100", "category", 0), channelJson("101", "text", 1, "500", "400"),
                     channelJson("102", "text", 2), channelJson("103", "voice", 3)}),
    guildJson("20", {channelJson("201", "text", 0), channelJson("202", "voice", 1)}),
};

inline QByteArray meJson(const QByteArray &name = "Me", const QByteArray &status = "online")
{
    return R"({"id":"1","username":"me","display_name":")" + name + R"(","status":")" + status
           + R"("})";
}

// A READY with the given servers; `rest` holds further members, which replace the standard
// conversations and relationships when it names them.
inline QByteArray readyJson(const QByteArrayList &guilds = kGuilds, const QByteArray &rest = {})
{
    QByteArrayList members{R"("session_id":"s")", R"("me":)" + meJson(),
                           R"("guilds":[)" + guilds.join(',') + "]"};
    if (!rest.contains(R"("private_channels")"))
        members << R"("private_channels":[)"
                       + conversationJson("300", "900", kMe + "," + memberJson("2", "Two")) + ","
                       + conversationJson("301", "800", kMe + "," + memberJson("3", "Three")) + "]";
    if (!rest.contains(R"("relationships")"))
        members << R"("relationships":[{"account_id":"2","username":"two","display_name":"Two","kind":"friend"}])";
    if (!rest.isEmpty())
        members << rest;
    return "{" + members.join(',') + "}";
}

// The message `id` of `channel` as the server sends it.
inline QByteArray messageJson(const QByteArray &id, const QByteArray &channel = "101",
                              const QByteArray &author = "2", const QByteArray &rest = {})
{
    return R"({"id":")" + id + R"(","channel_id":")" + channel + R"(","author_id":")" + author
           + R"(","author_name":"A","content":"text )" + id
           + R"(","created_at":"2026-01-02T03:04:05Z")" + (rest.isEmpty() ? QByteArray() : "," + rest)
           + "}";
}

// The features by their wire names, in member order.
inline QString featureNames(const std::set<Feature> &features)
{
    QStringList names;
    for (const Feature feature : features)
        names << wireName(feature);
    return names.join(',');
}

// The voice engine's rooms, the shell's notice and the game, team, partner and GIF services,
// each writing its calls into one log and answering from it.
struct ServiceLog
{
    QStringList calls;
    qint64 newTeams = 0;
    QHash<QString, TeamSearchService::RoomSearch> roomSearches;   // by voice room
    QHash<QString, QString> partnerNames;
    QHash<QString, QString> teamNames;
    QHash<QString, QStringList> rooms;            // the voice engine's rooms by channel
    QHash<QString, QString> gameTeamNames;        // the catalog's team names by game
};

class LoggedRooms : public RoomDirectory
{
public:
    explicit LoggedRooms(ServiceLog &log) : m_log(log) {}
    std::optional<QStringList> remoteAccountsIn(const QString &channelId) const override
    {
        const auto room = m_log.rooms.constFind(channelId);
        return room == m_log.rooms.cend() ? std::nullopt : std::optional(*room);
    }

private:
    ServiceLog &m_log;
};

class LoggedRoomGames : public RoomGameNotice
{
public:
    explicit LoggedRoomGames(ServiceLog &log) : m_log(log) {}
    void onRoomGame(const QString &channelId, const QString &actorId,
                    const std::optional<QString> &gameId, const QString &id) override
    {
        m_log.calls.append("room.game " + channelId + " " + actorId + " " + gameId.value_or("-")
                           + " " + id);
    }

private:
    ServiceLog &m_log;
};

class LoggedGifs : public GifService
{
public:
    explicit LoggedGifs(ServiceLog &log) : m_log(log) {}
    void keyChanged() override { m_log.calls.append("gifs.key"); }

private:
    ServiceLog &m_log;
};

class LoggedGames : public GameWatchService
{
public:
    explicit LoggedGames(ServiceLog &log) : m_log(log) {}
    void start() override { m_log.calls.append("games.start"); }
    void look() override { m_log.calls.append("games.look"); }
    void dispose() override { m_log.calls.append("games.dispose"); }

private:
    ServiceLog &m_log;
};

class LoggedCatalog : public GameCatalogService
{
public:
    explicit LoggedCatalog(ServiceLog &log) : m_log(log) {}
    void close() override { m_log.calls.append("catalog.close"); }
    std::optional<QString> teamName(const QString &gameId) const override
    {
        const auto name = m_log.gameTeamNames.constFind(gameId);
        return name == m_log.gameTeamNames.cend() ? std::nullopt : std::optional(*name);
    }

private:
    ServiceLog &m_log;
};

class LoggedPartners : public PartnerService
{
public:
    explicit LoggedPartners(ServiceLog &log) : m_log(log) {}
    void sync(bool revoked) override
    {
        m_log.calls.append(revoked ? "partners.sync revoked" : "partners.sync");
    }
    void reload() override { m_log.calls.append("partners.reload"); }
    void dispose() override { m_log.calls.append("partners.dispose"); }
    std::optional<QString> nameOf(const QString &accountId) const override
    {
        const auto name = m_log.partnerNames.constFind(accountId);
        return name == m_log.partnerNames.cend() ? std::nullopt : std::optional(*name);
    }

private:
    ServiceLog &m_log;
};

class LoggedFeedback : public FeedbackService
{
public:
    explicit LoggedFeedback(ServiceLog &log) : m_log(log) {}
    void load() override { m_log.calls.append("feedback.load"); }
    void dispose() override { m_log.calls.append("feedback.dispose"); }

private:
    ServiceLog &m_log;
};

class LoggedTeamFinder : public TeamFinderService
{
public:
    explicit LoggedTeamFinder(ServiceLog &log) : m_log(log) {}
    qint64 newTeams() const override { return m_log.newTeams; }
    void notice(qint64 count) override
    {
        m_log.calls.append("finder.notice " + QString::number(count));
        m_log.newTeams += count;
    }

private:
    ServiceLog &m_log;
};

class LoggedTeams : public TeamSearchService
{
public:
    explicit LoggedTeams(ServiceLog &log) : m_log(log) {}
    std::optional<RoomSearch> roomSearch(const QString &channelId) const override
    {
        const auto search = m_log.roomSearches.constFind(channelId);
        return search == m_log.roomSearches.cend() ? std::nullopt : std::optional(*search);
    }
    std::optional<QString> nameOf(const QString &accountId) const override
    {
        const auto name = m_log.teamNames.constFind(accountId);
        return name == m_log.teamNames.cend() ? std::nullopt : std::optional(*name);
    }
    void sessionChanged(const QString &teamId) override
    {
        m_log.calls.append("teams.changed " + teamId);
    }
    void syncMatches() override { m_log.calls.append("teams.sync"); }

private:
    ServiceLog &m_log;
};

class WorkspaceFixture : public testing::Test
{
protected:
    WorkspaceFixture()
    {
        store = std::make_unique<Workspace>(api, gateway, Me{.id = "1", .displayName = "Me"},
                                            preferences, timing, loggedServices());
        // Connected after the store, so each count follows the store's own handling.
        QObject::connect(store.get(), &Workspace::changed, store.get(), [this] { ++changes; });
        QObject::connect(&gateway, &Gateway::event, &gateway, [this] { ++applied; });
        gateway.open();
        EXPECT_TRUE(backend.gateway().waitForConnections(1));
        backend.gateway().hello(60000);
        EXPECT_FALSE(backend.gateway().nextFrame().text.isEmpty());   // the identify
    }

    ~WorkspaceFixture() override
    {
        store.reset();
        // Requests still under way end (unanswered ones by the short time-out), so that no task
        // is left waiting on a client that is going away.
        waitUntil([this] {
            const auto replies = api.client().findChildren<QNetworkReply *>();
            return std::all_of(replies.begin(), replies.end(),
                               [](const QNetworkReply *reply) { return reply->isFinished(); });
        });
    }

    // A logging service of every kind.
    WorkspaceServices loggedServices()
    {
        WorkspaceServices all;
        all.rooms = std::make_unique<LoggedRooms>(services);
        all.roomGames = std::make_unique<LoggedRoomGames>(services);
        all.games = std::make_unique<LoggedGames>(services);
        all.catalog = std::make_unique<LoggedCatalog>(services);
        all.partners = std::make_unique<LoggedPartners>(services);
        all.feedback = std::make_unique<LoggedFeedback>(services);
        all.teamFinder = std::make_unique<LoggedTeamFinder>(services);
        all.teams = std::make_unique<LoggedTeams>(services);
        all.gifs = std::make_unique<LoggedGifs>(services);
        return all;
    }

    // Sends a dispatch and waits until the store has applied it.
    void dispatch(const QString &t, const QByteArray &d = "{}")
    {
        const int before = applied;
        backend.gateway().dispatch(t, d);
        ASSERT_TRUE(waitUntil([&] { return applied > before; })) << t.toStdString();
    }

    // Answers for the loads that opening a place starts: empty histories, a member list with me
    // alone and no expressions. A test that needs other answers queues them with once().
    void scriptLoads()
    {
        for (const QByteArray channel : {"101", "102", "103", "201", "202", "300", "301"}) {
            backend.on("GET", "/api/v1/channels/" + channel + "/messages", FakeReply::json(200, "[]"));
            backend.on("POST", "/api/v1/channels/" + channel + "/read", FakeReply::raw(204));
        }
        for (const QByteArray guild : {"10", "20"}) {
            backend.on("GET", "/api/v1/guilds/" + guild + "/members", FakeReply::json(200, "[" + kMe + "]"));
            backend.on("GET", "/api/v1/guilds/" + guild + "/expressions", FakeReply::json(200, "{}"));
        }
    }

    // READY, and the loads it starts answered and applied: the history of the open channel, the
    // server's members and its expressions each notify once, after the event.
    void ready(const QByteArray &d = readyJson())
    {
        scriptLoads();
        const int before = changes;
        dispatch("READY", d);
        const std::optional<Channel> open = store->place().channel();
        const bool history = store->place().channelId()
                             && !(open && open->kind == ChannelKind::Voice && !store->place().roomChat());
        const int loads = (history ? 1 : 0) + (store->place().guildId() ? 2 : 0);
        EXPECT_TRUE(waitForChanges(before, 1 + loads));
    }

    // Spins the event loop until the store has notified `count` more times than `since`.
    bool waitForChanges(int since, int count)
    {
        return waitUntil([&] { return changes >= since + count; });
    }

    // Runs the event loop a little, so that anything already on its way arrives.
    void settle() { waitUntil([] { return false; }, 50); }

    // The store's state as one text, for comparing before and after.
    QString describe() const
    {
        const Workspace &s = *store;
        QStringList out;
        out << QString("place %1 %2 %3").arg(s.place().home()).arg(s.place().guildId().value_or("-"), s.place().channelId().value_or("-"));
        out << "me " + s.account().me().displayName + " " + featureNames(s.account().features());
        for (const QString &id : s.servers().guildOrder()) {
            const GuildView &view = s.servers().guilds()[id];
            QStringList channels;
            for (const Channel &c : view.channels)
                channels << QString("%1:%2/%3/%4").arg(c.id, c.lastMessageId.text(), c.lastReadId.text()).arg(c.mentionCount);
            QStringList voice;
            for (const VoiceState &v : view.voiceStates)
                voice << v.accountId + "@" + v.channelId.value_or("-");
            out << "guild " + id + " " + channels.join(' ') + " voice " + voice.join(' ');
        }
        QStringList channelIds = s.messages().listedChannels();
        channelIds.sort();
        for (const QString &channelId : channelIds) {
            QStringList messages;
            for (const Message &m : s.messages().messagesIn(channelId)) {
                QStringList reactions;
                const MessageExtras &more = m.extras();
                for (const Reaction &r : more.reactions)
                    reactions << QString("%1x%2%3").arg(r.emoji).arg(r.count).arg(r.me ? "*" : "");
                messages << QString("%1[%2|%3|%4|%5]").arg(m.id.text(), m.content, m.pinned ? "pin" : "",
                                                        reactions.join(','), more.mentions.join(','));
            }
            out << "messages " + channelId + " " + messages.join(' ');
        }
        for (const Conversation &c : s.conversations().list())
            out << QString("conversation %1:%2/%3/%4 %5").arg(c.channel.id, c.channel.lastMessageId.text(), c.channel.lastReadId.text()).arg(c.channel.mentionCount).arg(wireName(c.state));
        for (const auto &[id, r] : s.people().relationships())
            out << "relationship " + id + " " + wireName(r.kind);
        QStringList presences;
        s.people().presences().forEach([&](const Presence &p) {
            presences << p.accountId + ":" + wireName(p.status);
        });
        presences.sort();
        out << "presences " + presences.join(' ');
        for (const auto &[id, n] : s.servers().notifySettings())
            out << "notify " + id + " " + wireName(n.level);
        for (const VoiceState &v : s.calls().calls())
            out << "call " + v.accountId + "@" + v.channelId.value_or("-");
        out << "ringing " + s.calls().ringing().value_or("-");
        QStringList plays = s.calls().plays().keys();
        plays.sort();
        out << "plays " + plays.join(' ');
        return out.join('\n');
    }

    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    Gateway gateway{api.gateway(), QStringLiteral("token")};
    QTemporaryDir folder;
    Preferences preferences{std::make_shared<MemorySecureStore>(), folder.path()};
    WorkspaceTiming timing{.ring = 300ms, .typing = 300ms, .shared = 300ms};
    // Declared before the store, which logs into it and counts up to its end.
    ServiceLog services;
    int changes = 0;
    int applied = 0;   // dispatches the store has been handed
    std::unique_ptr<Workspace> store;
};

} // namespace tarvolin
