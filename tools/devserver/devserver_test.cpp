// The dev server through the client's own pieces: Session signs in with the printed code, the
// gateway gets a READY that every model reads, histories page as the client asks, and the
// lively members' events read through the client's models.
#include "dev_lively.h"
#include "dev_sounds.h"
#include "dev_server.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/gateway.h"
#include "api/json_body.h"
#include "api/ordered_json.h"
#include "api/routes.h"
#include "api/team_routes.h"
#include "api/models/audit_entry.h"
#include "api/models/ban.h"
#include "api/models/conversation.h"
#include "api/models/expressions.h"
#include "api/models/showcase.h"
#include "api/models/guild_view.h"
#include "api/models/invite_preview.h"
#include "api/models/me.h"
#include "api/models/member.h"
#include "api/models/message.h"
#include "api/models/notify_setting.h"
#include "api/models/partner_snapshot.h"
#include "api/models/presence.h"
#include "api/models/relationship.h"
#include "api/models/voice_state.h"
#include "api/models/voice_ticket.h"
#include "api/models/model_reading.h"
#include "platform/memory_secure_store.h"
#include "state/store/conversations.h"
#include "state/partners/game_feedback.h"
#include "state/partners/partners.h"
#include "state/partners/review_pages.h"
#include "state/teams/game_search.h"
#include "state/games/game_card.h"
#include "state/store/ready_snapshot.h"
#include "state/session/session.h"
#include "support/async.h"
#include "support/outcome.h"
#include "support/named_cases.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpSocket>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include <memory>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {

// Each test runs against a server of its own, reached only through the client's Api, Session and
// Gateway. The server's printed lines land in lines, where the sign-in code is read, and gateway
// events land in events. Most tests sign in first, then either take a snapshot of READY or keep a
// gateway open and count what arrives after READY. State changed in one test is gone in the next,
// because the whole fixture is rebuilt.
class DevServerTest : public testing::Test
{
protected:
    // The code that the server printed for `email`.
    QString printedCode(const QString &email) const
    {
        static const QRegularExpression line(QStringLiteral("^code for (\\S+): (\\d{6})$"));
        // Reads from the newest line back, so that after two requests for the same address the
        // later code is found. The address is compared exactly, which means the caller must give
        // it as the server prints it, in lower case. Without a code the result is empty, and
        // callers notice it by its size.
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            const auto match = line.match(lines[i]);
            if (match.hasMatch() && match.captured(1) == email)
                return match.captured(2);
        }
        return {};
    }

    // Signs in to the demo account by its address, typed loosely.
    void signIn()
    {
        // The address is sent with leading spaces and in capitals, while the code is looked up
        // under the plain lower-case form. Signing in therefore only works if the address is
        // trimmed and lowered on the way.
        runTask(session.sendCode("  " + demoEmail().toUpper()));
        const QString code = printedCode(demoEmail());
        // An ASSERT in a helper leaves the helper, not the test that called it. A test whose
        // sign-in failed goes on and reports further failures, so the first one listed is the one
        // to look at.
        ASSERT_EQ(code.size(), 6);
        const Verified result = runTask(session.verify(demoEmail(), code));
        ASSERT_TRUE(std::holds_alternative<SignedIn>(result));
        ASSERT_TRUE(session.me());
    }

    // Builds a demo account of its own just to read the address, so it needs no running server and
    // leaves the server's account untouched.
    static QString demoEmail() { return DemoAccount().me().value(u"email").toString().toLower(); }

    // Asks for a code for `email` and gives what the code leads to.
    Verified verifyWithCode(const QString &email)
    {
        // Unlike signIn it does not insist on a signed-in result. The variant it gives back holds
        // SignedIn for a known address and NeedsProfile for one the server has not met, and the
        // caller checks which.
        runTask(session.sendCode(email));
        const QString code = printedCode(email);
        EXPECT_EQ(code.size(), 6);
        return runTask(session.verify(email, code));
    }

    // Opens a page of the server as a browser does; gives its status.
    int visit(const QUrl &address)
    {
        QNetworkAccessManager browser;
        std::unique_ptr<QNetworkReply> reply(browser.get(QNetworkRequest(address)));
        // The server lives in the same process, so the wait has to keep events running for it to
        // answer at all. A reply without any HTTP status gives 0, which matches neither 200 nor
        // 404.
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    QString errorOf(std::function<void()> step)
    {
        // Only the service's own refusals are turned into their error word. Any other exception
        // passes through and fails the test, and a step that went well gives "none", so a
        // comparison with an expected error fails with a readable value.
        try {
            step();
        } catch (const ApiError &error) {
            return error.error();
        }
        return QStringLiteral("none");
    }

    // Opens the gateway with the session's token and gives the READY it receives.
    GatewayEvent ready(Gateway &gateway)
    {
        // Connected before the gateway is opened, so READY cannot slip by. The gateway is also the
        // context of the connection, which therefore ends with it. The list is shared by every
        // gateway of a test, and it must be empty on entry: a leftover event would end the wait at
        // once and be returned in place of READY.
        QObject::connect(&gateway, &Gateway::event, &gateway,
                         [this](const GatewayEvent &event) { events.append(event); });
        gateway.open();
        // The large account's READY is megabytes: with the sanitizers on a loaded machine it
        // takes longer than the common patience.
        EXPECT_TRUE(waitUntil([&] { return !events.isEmpty(); }, 6 * patienceMs));
        // READY is taken out of the list, so a test that counts events afterwards starts from
        // zero. When nothing arrived in time the failure is already recorded and an empty event
        // keeps the caller from reading the first element of an empty list.
        return events.isEmpty() ? GatewayEvent{} : events.takeFirst();
    }

    // The READY a fresh gateway connection gets.
    ReadySnapshot snapshot()
    {
        // Uses a second connection with the same token, so it can be called again later to see
        // what the server holds by then. It empties the shared list on its way out, which drops
        // events that a gateway of the test had collected. Take what is needed from them before
        // calling this.
        Gateway gateway(api.gateway(), *api.token());
        const GatewayEvent event = ready(gateway);
        EXPECT_EQ(event.t, "READY");
        gateway.close();
        events.clear();
        return ReadySnapshot::fromJson(event.d);
    }

    // The order of these members matters. The server's callback writes into lines, Api is built
    // from the server's address, and Session works on api, so each one must be declared after what
    // it uses. Destruction runs the other way round and keeps lines alive until the server is
    // gone.
    QStringList lines;
    DevServer server{0, [this](const QString &line) { lines.append(line); }};
    Api api{server.baseUrl(), server.baseUrl()};
    Session session{api, std::make_shared<MemorySecureStore>()};
    QList<GatewayEvent> events;
};

TEST_F(DevServerTest, ListensOnLoopbackAndAnswersTheProbes)
{
    ASSERT_TRUE(server.isListening());
    EXPECT_EQ(server.baseUrl().host(), "127.0.0.1");
    // The site's /route keeps the site; an unreachable site leaves /healthz to choose.
    Api viaSite(server.baseUrl(), FakeBackend::unreachableUrl());
    // In each of the two cases one address answers and the other cannot be reached. The route has
    // to end at the dev server both times, whichever of the two probes got through.
    EXPECT_EQ(runTask(viaSite.route()), server.baseUrl());
    Api viaHealth(FakeBackend::unreachableUrl(), server.baseUrl());
    EXPECT_EQ(runTask(viaHealth.route()), server.baseUrl());
    // The secure store of a new fixture holds no token, so restoring finds nobody to sign in. The
    // request after it goes out without a token and has to be refused.
    runTask(session.restore());
    EXPECT_FALSE(session.me());
    EXPECT_EQ(outcomeOf(api.get("/me")), Outcome::Refused);
}

TEST_F(DevServerTest, SignsInWithThePrintedCode)
{
    signIn();
    EXPECT_EQ(session.me()->username, "demo");
    EXPECT_EQ(session.me()->id, "100");
    // The token is never printed, only the code.
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(*api.token()));
}

TEST_F(DevServerTest, TheLargeAccountComesAfterTheDemoAccountsOwn)
{
    signIn();
    const ReadySnapshot demo = snapshot();
    // Switched on while the session is signed in: the next READY with the same token already
    // carries the large account. The sizes are compared with the demo's own sizes plus a fixed
    // number, so adding a server or a friend to the demo does not break the test.
    server.serveLargeAccount();
    const ReadySnapshot large = snapshot();
    EXPECT_EQ(large.guilds.size(), demo.guilds.size() + 500);
    // The demo's servers stay in front of the generated ones. Other tests and anyone trying the
    // client rely on the first server being the demo's large, hand-made one.
    EXPECT_EQ(large.guilds.first().guild.id, demo.guilds.first().guild.id);
    EXPECT_EQ(large.presences.size(), demo.presences.size() + 50000);
    EXPECT_EQ(large.conversations.size(), demo.conversations.size() + 2000);
    EXPECT_EQ(large.me.id, "100");
}

TEST_F(DevServerTest, AWrongCodeCountsDownItsTries)
{
    runTask(session.sendCode(demoEmail()));
    // Guards against the one case in which the guess would be right: if the printed code happens
    // to be 000000, the other constant is used.
    const QString wrong = printedCode(demoEmail()) == "000000" ? "111111" : "000000";
    // The count in the answer is what remains after the failed try. If kCodeTries were 5, the loop
    // would see 4, 3, 2 and 1, and the try after the loop would be the fifth. That last one does
    // not report zero tries left but has an error of its own.
    for (int left = DevServer::kCodeTries - 1; left > 0; --left) {
        try {
            runTask(session.verify(demoEmail(), wrong));
            FAIL() << "a wrong code signed in";
        } catch (const ApiError &error) {
            EXPECT_EQ(error.error(), "bad_code");
            EXPECT_EQ(error.data()["tries_left"].integer(), left);
        }
    }
    try {
        runTask(session.verify(demoEmail(), wrong));
        FAIL() << "a wrong code signed in";
    } catch (const ApiError &error) {
        EXPECT_EQ(error.error(), "too_many_tries");
    }
    // A session must not be left half signed in by failed tries.
    EXPECT_FALSE(session.me());
}

TEST_F(DevServerTest, ReadyReadsThroughTheModels)
{
    signIn();
    Gateway gateway(api.gateway(), *api.token());
    const GatewayEvent event = ready(gateway);
    ASSERT_EQ(event.t, "READY");
    EXPECT_EQ(gateway.status(), GatewayStatus::Ready);
    EXPECT_FALSE(event.d["session_id"].text().isEmpty());
    const ReadySnapshot snapshot = ReadySnapshot::fromJson(event.d);
    const Me &me = snapshot.me;
    EXPECT_EQ(me.displayName, "Demo Player");
    EXPECT_TRUE(me.customStatus);
    // The account's own presence comes too: it is online among its servers' members.
    EXPECT_EQ(snapshot.presences.statusOf(me.id), PresenceStatus::Online);

    // Servers: one large one with categories, coloured roles, an orphan and a private channel.
    ASSERT_GE(snapshot.guilds.size(), 4);
    // The first server is the one the account owns and the one with most of the special cases, so
    // the checks up to the channel marks look at it alone.
    const GuildView &large = snapshot.guilds[0];
    EXPECT_TRUE(large.isOwner(me.id));
    EXPECT_GE(large.channels.size(), 40);
    // All category ids are gathered before any parent is looked at, because a channel may come
    // before its category in the list. The orphan counted below is a channel whose parent id names
    // no category of the server, and there is exactly one.
    QSet<QString> categories;
    for (const Channel &channel : large.channels) {
        if (channel.kind == ChannelKind::Category)
            categories.insert(channel.id);
    }
    EXPECT_GE(categories.size(), 5);
    const auto count = [](const auto &items, auto predicate) {
        return std::count_if(items.begin(), items.end(), predicate);
    };
    EXPECT_GE(count(large.roles, [](const Role &role) { return role.color.has_value(); }), 4);
    EXPECT_EQ(count(large.channels, [&](const Channel &channel) {
                  return channel.parentId && !categories.contains(*channel.parentId);
              }), 1);
    EXPECT_GE(count(large.channels, [](const Channel &channel) { return channel.isPrivate; }), 1);
    EXPECT_GE(count(large.channels, [](const Channel &channel) { return !channel.canWrite; }), 1);
    EXPECT_GE(count(large.channels, [](const Channel &channel) { return channel.slowSeconds > 0; }),
              1);

    // Marks: unread places, some calling the account, a muted channel.
    QSet<QString> channelIds;
    qsizetype unread = 0;
    qsizetype mentioned = 0;
    for (const GuildView &guild : snapshot.guilds) {
        for (const Channel &channel : guild.channels) {
            // The ids are kept so that the muted setting found below can be tied to a channel of a
            // server. A muted conversation or a muted whole server would not satisfy that check.
            channelIds.insert(channel.id);
            unread += channel.unread() ? 1 : 0;
            mentioned += channel.mentionCount > 0 ? 1 : 0;
        }
    }
    EXPECT_GE(unread, 10);
    EXPECT_GE(mentioned, 3);
    EXPECT_TRUE(std::any_of(snapshot.notifications.begin(), snapshot.notifications.end(),
                            [&](const NotifySetting &setting) {
                                return setting.muted() && channelIds.contains(setting.targetId);
                            }));

    // Voice rooms with people in them, one of them full.
    bool full = false;
    qsizetype seated = 0;
    for (const GuildView &guild : snapshot.guilds) {
        seated += guild.voiceStates.size();
        for (const Channel &channel : guild.channels) {
            // People are counted per room from the server's voice states, since the channel itself
            // does not say how many are in it. A limit of 0 means no limit and is skipped. With a
            // limit of 5, five people make the room full and a sixth would fail the test.
            const auto in = count(guild.voiceStates, [&](const VoiceState &state) {
                return state.channelId == channel.id;
            });
            if (channel.voiceLimit > 0) {
                EXPECT_LE(in, channel.voiceLimit) << channel.name.toStdString();
                full = full || in == channel.voiceLimit;
            }
        }
    }
    EXPECT_GE(seated, 15);
    QSet<QString> inVoice;
    for (const GuildView &guild : snapshot.guilds) {
        for (const VoiceState &state : guild.voiceStates) {
            // The set runs across all servers, because an account can sit in one voice room at a
            // time, wherever it is. The people in conversation calls are held against the same set
            // afterwards, so a call counts as a seat too.
            EXPECT_FALSE(inVoice.contains(state.accountId)) << "seated twice";
            inVoice.insert(state.accountId);
        }
    }
    for (const VoiceState &state : snapshot.calls)
        EXPECT_FALSE(inVoice.contains(state.accountId)) << "in a call and a room";
    EXPECT_TRUE(full);
    EXPECT_FALSE(snapshot.calls.isEmpty());

    // People: mixed presences, custom statuses and games; friends and a request.
    QList<Presence> presences;
    snapshot.presences.forEach([&](const Presence &presence) { presences.append(presence); });
    QSet<PresenceStatus> statuses;
    for (const Presence &presence : presences)
        statuses.insert(presence.status);
    // The sets must be equal, which says two things: all three states occur in the demo, and
    // nobody is sent as offline. Being offline is told by not being in the list.
    EXPECT_EQ(statuses, (QSet<PresenceStatus>{PresenceStatus::Online, PresenceStatus::Idle,
                                              PresenceStatus::Busy}));
    EXPECT_GE(count(presences, [](const Presence &p) { return p.customStatus; }), 30);
    EXPECT_GE(count(presences, [](const Presence &p) { return p.activity; }), 20);
    EXPECT_GE(count(snapshot.relationships,
                    [](const Relationship &r) { return r.kind == RelationshipKind::Friend; }), 5);
    EXPECT_GE(count(snapshot.relationships,
                    [](const Relationship &r) { return r.kind == RelationshipKind::Incoming; }), 1);
    // The friends' Now panel: someone live, someone playing for a while.
    EXPECT_GE(count(presences, [](const Presence &p) { return p.extras().stream && p.extras().stream->thumbnailUrl; }), 1);
    EXPECT_GE(count(presences, [](const Presence &p) { return p.extras().activitySince.has_value(); }), 3);

    // Conversations: direct and group ones, some unread, a message request.
    const QList<Conversation> &conversations = snapshot.conversations;
    EXPECT_GE(count(conversations, [](const Conversation &c) { return !c.group; }), 4);
    EXPECT_GE(count(conversations, [](const Conversation &c) { return c.group; }), 2);
    EXPECT_GE(count(conversations, [](const Conversation &c) { return c.channel.unread(); }), 3);
    EXPECT_EQ(count(conversations, [](const Conversation &c) { return c.state == ConversationState::Request; }), 3);

    // The reloads of a server and of the conversations give what READY gave, which READY sorts.
    QList<Conversation> reloaded = [&] {
        QList<Conversation> list;
        for (const JsonValue &item : runTask(api.get("/private-channels")).items())
            list.append(Conversation::fromJson(item, me.id));
        return list;
    }();
    ASSERT_FALSE(reloaded.isEmpty());
    EXPECT_EQ(reloaded[0].channel.name, "Mira");
    sortNewestFirst(reloaded);
    ASSERT_EQ(reloaded.size(), conversations.size());
    for (qsizetype i = 0; i < reloaded.size(); ++i) {
        EXPECT_EQ(reloaded[i].channel.id, conversations[i].channel.id);
        EXPECT_EQ(reloaded[i].channel.lastReadId, conversations[i].channel.lastReadId);
    }
    EXPECT_EQ(outcomeOf(api.get("/guilds/999")), Outcome::Refused);

    // Every server's members read, and every voice state is a member's.
    QSet<QString> everyone;
    for (const GuildView &guild : snapshot.guilds) {
        // The same server is read a second time through its own address. Channels and voice states
        // must match READY, so a client that reloads a server does not lose or gain rows.
        const GuildView view = GuildView::fromJson(runTask(api.get("/guilds/" + guild.guild.id)));
        EXPECT_EQ(view.channels.size(), guild.channels.size());
        EXPECT_EQ(view.voiceStates.size(), guild.voiceStates.size());
        const JsonValue list = runTask(api.get("/guilds/" + guild.guild.id + "/members"));
        const QList<Member> members = model::list<Member>(list);
        // The count shown with the server and the length of the member list come from different
        // answers and have to agree. The set of ids below finds a person listed twice, which the
        // length alone would let through.
        EXPECT_EQ(members.size(), guild.memberCount) << guild.guild.name.toStdString();
        QSet<QString> ids;
        for (const Member &member : members)
            ids.insert(member.accountId.text());
        EXPECT_EQ(ids.size(), members.size()) << "a member listed twice";
        for (const VoiceState &state : guild.voiceStates)
            EXPECT_TRUE(ids.contains(state.accountId)) << state.accountId.toStdString();
        everyone.unite(ids);
    }
    EXPECT_GE(everyone.size(), 300);
    // Presences are only sent for people who are members of at least one server. Someone outside
    // every member list would have a presence with nowhere to show it.
    snapshot.presences.forEach([&](const Presence &presence) {
        EXPECT_TRUE(everyone.contains(presence.accountId)) << presence.accountId.toStdString();
    });

    // Every place's newest page reads, ends at the place's last message and goes up.
    QList<Channel> places;
    for (const GuildView &guild : snapshot.guilds) {
        for (const Channel &channel : guild.channels) {
            // Categories hold no messages and would have nothing to ask for. Voice rooms stay in,
            // as they have a text history of their own that may be empty.
            if (channel.kind != ChannelKind::Category)
                places.append(channel);
        }
    }
    for (const Conversation &conversation : conversations)
        places.append(conversation.channel);
    for (const Channel &place : places) {
        const QList<Message> page =
            model::list<Message>(runTask(api.get("/channels/" + place.id + "/messages")));
        if (place.kind == ChannelKind::Text) {
            EXPECT_FALSE(page.isEmpty()) << place.name.toStdString();
        }
        // The last message id sent with a place is what decides whether it is unread, so it has to
        // be the id at the end of the newest page. A place without messages carries the id 0, and
        // the empty page is compared with that.
        EXPECT_EQ(page.isEmpty() ? QString("0") : page.last().id, place.lastMessageId)
            << place.name.toStdString();
        for (qsizetype i = 0; i < page.size(); ++i) {
            EXPECT_EQ(page[i].channelId, place.id);
            if (i > 0) {
                // Ids are compared with their own compare, as numbers of different length would
                // sort wrongly as plain text: "999" would come after "1000".
                EXPECT_LT(page[i - 1].id.compare(page[i].id), 0) << place.name.toStdString();
            }
        }
    }
    gateway.close();
}

TEST_F(DevServerTest, AChannelPagesBackToItsFirstMessage)
{
    signIn();
    const ReadySnapshot start = snapshot();
    const QList<Channel> &channels = start.guilds[0].channels;
    const auto general = std::find_if(channels.begin(), channels.end(),
                                      [](const Channel &channel) { return channel.id == "2011"; });
    ASSERT_NE(general, channels.end());
    const Channel deep = *general;

    // As the client pages: no page size, each older page before the oldest held.
    QList<Message> all;
    Api::Query query;
    // The cap on the pages is only there to end the walk if the server kept giving full pages, for
    // instance because it ignored the before id. At fifty messages a page it leaves room for ten
    // times the history expected here.
    for (int pages = 0; pages < 1000; ++pages) {
        const QList<Message> page =
            model::list<Message>(runTask(api.get("/channels/2011/messages", query)));
        // Each older page goes in front, so the list stays oldest first throughout and the loop
        // after it can check the order across the seams between pages.
        all = page + all;
        // A page that is not full is the last one. If the history fits an exact number of pages,
        // one more request gives an empty page and ends the walk here, before first() is asked of
        // an empty list.
        if (page.size() < DemoAccount::kPageSize)
            break;
        query = {{"before", page.first().id.text()}};
    }
    EXPECT_GE(all.size(), 5000);
    QSet<QString> ids;
    for (qsizetype i = 0; i < all.size(); ++i) {
        ids.insert(all[i].id.text());
        if (i > 0) {
            ASSERT_LT(all[i - 1].id.compare(all[i].id), 0) << i;
        }
    }
    // Equal sizes mean that no message came on two pages. The rising order checked in the loop
    // would catch that as well, and the set is needed anyway for the replies.
    EXPECT_EQ(ids.size(), all.size());
    EXPECT_EQ(all.last().id, deep.lastMessageId);
    // Replies point back into the history; the unread tail holds the counted mentions.
    qsizetype callsMe = 0;
    for (const Message &message : all) {
        if (message.extras().replyTo) {
            EXPECT_TRUE(ids.contains(*message.extras().replyTo));
        }
        // Counts as the client would: messages newer than the read mark that call the account. The
        // server sends the total ready-made as the mention count, and the two must agree.
        if (message.id.compare(deep.lastReadId) > 0 && message.calls(start.me.id, {}))
            ++callsMe;
    }
    // Without this check a channel with no mentions at all would satisfy the comparison below with
    // zero on both sides.
    EXPECT_GT(deep.mentionCount, 0);
    EXPECT_EQ(callsMe, deep.mentionCount);
}

// Pages of "general" by the query the client sends; k names the k-th oldest message.
struct PageCase
{
    // The ids of the history are only known once a test has signed in, so query and expectation
    // are functions of the list of ids and not fixed values. Both get it oldest first. The name
    // tells the cases apart in the test output.
    const char *name;
    std::function<Api::Query(const QStringList &ids)> query;
    std::function<QStringList(const QStringList &ids)> expected;
};

QString idAfter(const QString &id)
{
    // Gives an id just above a message without needing a message of that id. As a before bound it
    // lets the message itself in: before ids[20] + 1 with a limit of 3 gives messages 18, 19 and
    // 20.
    return QString::number(id.toLongLong() + 1);
}

// Together the cases fix the rules of paging. Both bounds are exclusive, so after message 0 and
// before message 5 leaves 1 to 4. Without a lower bound the page is taken from the newest end,
// with one it starts right behind the bound. A limit of 500 is cut to 100, no limit gives 50, and
// a bound beyond either end gives an empty page and no error.
const PageCase kPages[] = {
    {"limit", [](const QStringList &) { return Api::Query{{"limit", "10"}}; },
     [](const QStringList &ids) { return ids.mid(ids.size() - 10); }},
    {"limit_above_the_largest", [](const QStringList &) { return Api::Query{{"limit", "500"}}; },
     [](const QStringList &ids) { return ids.mid(ids.size() - 100); }},
    {"after",
     [](const QStringList &ids) { return Api::Query{{"after", ids[0]}}; },
     [](const QStringList &ids) { return ids.mid(1, 50); }},
    {"after_and_before",
     [](const QStringList &ids) { return Api::Query{{"after", ids[0]}, {"before", ids[5]}}; },
     [](const QStringList &ids) { return ids.mid(1, 4); }},
    {"before_between_two",
     [](const QStringList &ids) { return Api::Query{{"before", idAfter(ids[20])}, {"limit", "3"}}; },
     [](const QStringList &ids) { return ids.mid(18, 3); }},
    {"after_zero", [](const QStringList &) { return Api::Query{{"after", "0"}, {"limit", "7"}}; },
     [](const QStringList &ids) { return ids.mid(0, 7); }},
    {"before_the_oldest", [](const QStringList &ids) { return Api::Query{{"before", ids[0]}}; },
     [](const QStringList &) { return QStringList(); }},
    {"after_the_newest",
     [](const QStringList &ids) { return Api::Query{{"after", ids.last()}}; },
     [](const QStringList &) { return QStringList(); }},
};

// Joins the server fixture with the table, so each case signs in to a fresh server before it asks
// its query.
class DevServerPages : public DevServerTest, public testing::WithParamInterface<PageCase> {};

TEST_P(DevServerPages, AnswerTheQuery)
{
    signIn();
    // The whole history, oldest first.
    QStringList ids;
    // Walks forward from id 0 with the largest page the server gives, which needs half as many
    // requests as the default size. A page of fewer than 100 is the end, and the empty page after
    // an exact multiple of 100 ends it too.
    Api::Query query{{"after", "0"}, {"limit", "100"}};
    for (;;) {
        const JsonValue page = runTask(api.get("/channels/2011/messages", query));
        for (const JsonValue &message : page.items())
            ids.append(message["id"].text());
        if (page.size() < 100)
            break;
        query = {{"after", ids.last()}, {"limit", "100"}};
    }
    // Also keeps the table within bounds: the cases index up to message 20 and take as many as 100
    // from the end.
    ASSERT_GE(ids.size(), 5000);
    QStringList got;
    const JsonValue page = runTask(api.get("/channels/2011/messages", GetParam().query(ids)));
    for (const Message &message : model::list<Message>(page))
        got.append(message.id.text());
    // Compares whole lists, so a page with the right messages in the wrong order fails. Every page
    // is oldest first, also one that was asked for with before.
    EXPECT_EQ(got, GetParam().expected(ids));
}

INSTANTIATE_TEST_SUITE_P(DevServer, DevServerPages, testing::ValuesIn(kPages),
                         CaseName());

TEST_F(DevServerTest, AQueryThatDoesNotReadIsRefused)
{
    signIn();
    // Each entry has one parameter that cannot be read. They are refused and not quietly replaced
    // by a default: an empty before is an error and not the same as leaving it out. The id 0 is
    // not among them, as it is a valid lower bound.
    const Api::Query bad[] = {
        {{"limit", "0"}},   {{"limit", "-3"}},      {{"limit", "ten"}},
        {{"before", "abc"}}, {{"after", "-5"}},     {{"before", ""}},
    };
    for (const Api::Query &query : bad) {
        EXPECT_EQ(outcomeOf(api.get("/channels/2011/messages", query)), Outcome::Refused)
            << query.first().first.toStdString() << "=" << query.first().second.toStdString();
    }
    // This one has no query at all, so the refusal is about the place that was asked for.
    EXPECT_EQ(outcomeOf(api.get("/channels/2000/messages")), Outcome::Refused);
}

TEST(DemoAccount, IsTheSameForTheSameMoment)
{
    // A fixed moment takes the clock out of the comparison. The account is built around its
    // anchor, and with the current time two accounts made one after the other could differ.
    const QDateTime anchor(QDate(2026, 3, 14), QTime(19, 30), Qt::UTC);
    const DemoAccount first(anchor);
    const DemoAccount second(anchor);
    EXPECT_EQ(first.ready("s"), second.ready("s"));
    // Covers histories of different places, in servers and in a conversation, because the
    // histories are asked for one by one and are not part of what ready gives.
    for (const QString channelId : {"2011", "5001", "9010"}) {
        const HistoryQuery query{.limit = 100};
        EXPECT_EQ(first.messages(channelId, query), second.messages(channelId, query));
    }
    // Every drawn message is older than the moment.
    const QByteArray newest = QJsonDocument(*first.messages("2011", {.limit = 1})).toJson();
    const Message last = Message::fromJson(*JsonValue::parse(newest).items().begin());
    EXPECT_LT(last.createdAt, anchor);
    // The history must also reach up to the present, within a day of the anchor, or the demo would
    // open on a channel that looks abandoned.
    EXPECT_GT(last.createdAt, anchor.addDays(-1));
}

TEST_F(DevServerTest, APostedMessageComesBackOnTheGateway)
{
    signIn();
    Gateway gateway(api.gateway(), *api.token());
    ASSERT_EQ(ready(gateway).t, "READY");

    OrderedJsonObject body;
    body.insert("content", "Hello from the test");
    body.insert("nonce", "abc123");
    const JsonBody json(body);
    const Message posted = Message::fromJson(runTask(api.post("/channels/2011/messages", json)));
    EXPECT_EQ(posted.content, "Hello from the test");
    EXPECT_EQ(posted.nonce, "abc123");
    EXPECT_EQ(posted.authorId, "100");

    // The reply to the request and the event on the gateway travel on separate connections. The
    // reply being here does not mean that the event is, so it has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events.first().t, "MESSAGE_CREATE");
    EXPECT_EQ(Message::fromJson(events.first().d).id, posted.id);

    const QList<Message> history =
        model::list<Message>(runTask(api.get("/channels/2011/messages")));
    // The newest page keeps its size when a message is added: the new one comes in at the end and
    // the oldest drops off the front.
    EXPECT_EQ(history.size(), DemoAccount::kPageSize);
    EXPECT_EQ(history.last().id, posted.id);
    const QList<Message> older =
        model::list<Message>(runTask(api.get("/channels/2011/messages", {{"before", posted.id.text()}})));
    EXPECT_EQ(older.size(), DemoAccount::kPageSize);
    // The bound is exclusive, so the page before the posted message ends with the message that
    // stood just before it, which is the last but one of the newest page.
    EXPECT_EQ(older.last().id, history[history.size() - 2].id);
    EXPECT_EQ(outcomeOf(api.post("/channels/2000/messages", json)), Outcome::Refused);
    gateway.close();
}

TEST_F(DevServerTest, AnEditOfMyMessageComesBackOnTheGateway)
{
    signIn();
    Gateway gateway(api.gateway(), *api.token());
    ASSERT_EQ(ready(gateway).t, "READY");
    OrderedJsonObject body;
    body.insert("content", "first");
    const Message posted = Message::fromJson(runTask(api.post("/channels/2011/messages", JsonBody(body))));
    // The event of the posting is awaited first. Only then does a list of two events below mean
    // the posting followed by the edit.
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));

    OrderedJsonObject change;
    change.insert("content", "second");
    const JsonBody edit(change);
    const Message edited = Message::fromJson(runTask(api.patch("/channels/2011/messages/" + posted.id.text(), edit)));
    EXPECT_EQ(edited.content, "second");
    // The edit time is what tells the client to mark a message as edited, so the answer to the
    // edit must already carry it.
    EXPECT_TRUE(edited.extras().editedAt);
    ASSERT_TRUE(waitUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events.last().t, "MESSAGE_UPDATE");
    EXPECT_EQ(events.last().d["content"].text(), "second");
    // Only the account's own posted messages can be edited.
    const QList<Message> history = model::list<Message>(runTask(api.get("/channels/2011/messages")));
    EXPECT_EQ(history.last().content, "second");
    EXPECT_EQ(outcomeOf(api.patch("/channels/2011/messages/" + history.first().id.text(), edit)), Outcome::Refused);
    gateway.close();
}

TEST_F(DevServerTest, AReadMarkShowsInTheNextReady)
{
    signIn();
    // Gives a copy, since the snapshots it is called with are temporaries that are gone at the end
    // of the line. If the channel is not there the result is an empty channel, whose ids match
    // nothing expected below.
    const auto channelOf = [](const ReadySnapshot &snapshot, const QString &id) {
        for (const GuildView &guild : snapshot.guilds) {
            for (const Channel &channel : guild.channels) {
                if (channel.id == id)
                    return channel;
            }
        }
        return Channel{};
    };
    const Channel before = channelOf(snapshot(), "2011");
    // The channel has to be unread beforehand. Otherwise the test would pass on a server that
    // ignores the read mark.
    ASSERT_TRUE(before.unread());
    OrderedJsonObject body;
    body.insert("message_id", before.lastMessageId.text());
    runTask(api.post("/channels/2011/read", JsonBody(body)));

    const Channel after = channelOf(snapshot(), "2011");
    // Three things follow from marking the last message: nothing is unread, the mark stands at
    // exactly that message, and the mentions that lay behind it no longer count.
    EXPECT_FALSE(after.unread());
    EXPECT_EQ(after.lastReadId, before.lastMessageId);
    EXPECT_EQ(after.mentionCount, 0);
}

TEST_F(DevServerTest, LivelyMembersActOnTheGateway)
{
    signIn();
    Gateway gateway(api.gateway(), *api.token());
    const GatewayEvent first = ready(gateway);
    ASSERT_EQ(first.t, "READY");
    const ReadySnapshot start = ReadySnapshot::fromJson(first.d);

    // Where everyone is, as the client would follow it from the events.
    QHash<QString, QString> seats;   // account id → voice channel id
    // Seats and limits start from READY and are then carried along by the events alone, as a
    // client has to do it. A contradiction below therefore means that an event was left out, sent
    // twice or sent in the wrong order.
    QHash<QString, qint64> limits;
    for (const GuildView &guild : start.guilds) {
        for (const VoiceState &state : guild.voiceStates)
            seats.insert(state.accountId, *state.channelId);
        for (const Channel &channel : guild.channels)
            limits.insert(channel.id, channel.voiceLimit);
    }
    QHash<QString, Presence> presences;
    start.presences.forEach([&](const Presence &presence) { presences.insert(presence.accountId, presence); });
    QHash<QString, QString> newest;   // channel id → newest message id
    QHash<QString, qint64> calls;     // channel id → messages calling the account
    QSet<std::pair<QString, QString>> typing;   // channel id, account id

    qsizetype told = 0;
    // Each step returns the events it caused, so their number is known before they arrive. The
    // wait is for exactly that many: a lost event would run into the time limit.
    for (int i = 0; i < 80; ++i)
        told += server.stepLively().size();
    ASSERT_TRUE(waitUntil([&] { return events.size() == told; }));
    QSet<QString> names;
    for (const GatewayEvent &event : std::as_const(events)) {
        names.insert(event.t);
        // Pairs of channel and person are only added and not removed when a message comes. The
        // check on messages asks whether that person was ever seen typing in that channel, not
        // whether they typed anew for each message.
        if (event.t == "TYPING_START") {
            typing.insert({event.d["channel_id"].text(), event.d["account_id"].text()});
        } else if (event.t == "MESSAGE_CREATE") {
            const Message message = Message::fromJson(event.d);
            EXPECT_TRUE(typing.contains({message.channelId, message.authorId.text()}))
                << "a message without typing first";
            EXPECT_NE(message.authorId, start.me.id);
            EXPECT_FALSE(message.content.isEmpty());
            if (newest.contains(message.channelId)) {
                // A new message must have a higher id than the one before it in the same channel.
                // Across channels no order is asked for.
                EXPECT_GT(message.id.compare(newest[message.channelId]), 0);
            }
            newest.insert(message.channelId, message.id.text());
            calls[message.channelId] += message.calls(start.me.id, {}) ? 1 : 0;
        } else if (event.t == "VOICE_STATE_UPDATE") {
            const VoiceState state = VoiceState::fromJson(event.d);
            if (state.channelId) {
                // Someone who changes rooms has to leave first, as a second seat without a
                // departure in between counts as an error here. The leave is an update without a
                // channel, handled in the other branch.
                EXPECT_FALSE(seats.contains(state.accountId)) << "joined twice";
                seats.insert(state.accountId, *state.channelId);
                // The limit is checked after the newcomer has been put into the seats. With a
                // limit of 5 the fifth person passes and a sixth would not, and 0 stands for no
                // limit.
                const qint64 limit = limits.value(*state.channelId);
                EXPECT_TRUE(limit == 0
                            || std::count(seats.begin(), seats.end(), *state.channelId) <= limit);
            } else {
                EXPECT_TRUE(seats.remove(state.accountId)) << "left without being there";
            }
        } else if (event.t == "SOUND_PLAY") {
            // Played by someone in that voice room, from a file this server serves.
            EXPECT_EQ(seats.value(event.d["account_id"].text()), event.d["channel_id"].text());
            EXPECT_TRUE(event.d["url"].text().startsWith(server.baseUrl().toString()));
        } else if (event.t == "PRESENCE_UPDATE") {
            const Presence presence = Presence::fromJson(event.d);
            if (presence.status == PresenceStatus::Offline) {
                // Whoever goes offline must have left the voice room in an earlier event. The
                // person is then dropped from the map instead of being kept as offline, so that it
                // can be compared with a READY, which does not list offline people.
                EXPECT_FALSE(seats.contains(presence.accountId)) << "offline in a voice room";
                presences.remove(presence.accountId);
            } else {
                presences.insert(presence.accountId, presence);
            }
        }
    }
    // The comparison is exact in both directions. Eighty steps must bring every kind of event at
    // least once, and a kind that is not in the list fails the test, so a new sort of happening
    // has to be entered here.
    EXPECT_EQ(names, (QSet<QString>{"TYPING_START", "MESSAGE_CREATE", "VOICE_STATE_UPDATE",
                                    "PRESENCE_UPDATE", "SOUND_PLAY", "SESSION_CHANGED",
                                    "PARTNER_CHANGED", "OFFER_SHOWN", "INVITE_CHANGED"}));

    // A later READY shows what the events told.
    Gateway later(api.gateway(), *api.token());
    // The events of the first gateway have been read by now. They must go before ready is called
    // again, because it returns the first event it finds in the list.
    events.clear();
    const GatewayEvent again = ready(later);
    ASSERT_EQ(again.t, "READY");
    const ReadySnapshot now = ReadySnapshot::fromJson(again.d);
    QHash<QString, QString> seatsNow;
    for (const GuildView &guild : now.guilds) {
        for (const VoiceState &state : guild.voiceStates)
            seatsNow.insert(state.accountId, *state.channelId);
        for (const Channel &channel : guild.channels) {
            if (!newest.contains(channel.id))
                continue;
            EXPECT_EQ(channel.lastMessageId, newest[channel.id]);
            const auto was = std::find_if(
                start.guilds.begin(), start.guilds.end(),
                [&](const GuildView &g) { return g.guild.id == guild.guild.id; });
            for (const Channel &old : was->channels) {
                if (old.id == channel.id) {
                    // A message that calls the account raises the count by one and any other
                    // leaves it alone. A channel that began with 3 mentions and got two calls
                    // among its new messages must now show 5.
                    EXPECT_EQ(channel.mentionCount, old.mentionCount + calls[channel.id]);
                }
            }
        }
    }
    // Compared from both sides. This loop finds people seated in the new READY whom the events did
    // not seat, and the next one finds people whom the events seated and READY lost. A person not
    // found gives an empty id, which equals no channel.
    for (auto it = seatsNow.begin(); it != seatsNow.end(); ++it)
        EXPECT_EQ(seats.value(it.key()), it.value()) << it.key().toStdString();
    for (auto it = seats.begin(); it != seats.end(); ++it)
        EXPECT_EQ(seatsNow.value(it.key()), it.value()) << it.key().toStdString();
    // Only the status of each person is compared, with custom texts and games left out. As these
    // are whole maps, a person present on one side only is a difference too.
    QHash<QString, PresenceStatus> statusesNow;
    QHash<QString, PresenceStatus> statuses;
    now.presences.forEach([&](const Presence &presence) { statusesNow.insert(presence.accountId, presence.status); });
    for (const Presence &presence : std::as_const(presences))
        statuses.insert(presence.accountId, presence.status);
    EXPECT_EQ(statusesNow, statuses);
    later.close();
    gateway.close();
}

TEST_F(DevServerTest, AnUnknownTokenIsSignedOutOfTheGateway)
{
    Gateway gateway(api.gateway(), "not-a-token");
    gateway.open();
    // The gateway has to end in the signed-out state, which tells the client to ask for a new
    // sign-in.
    EXPECT_TRUE(waitUntil([&] { return gateway.status() == GatewayStatus::SignedOut; }));
}

// An address the server does not know leads to the profile step, and the new account is then
// one more account of the server: its username is taken, its address signs in again.
TEST_F(DevServerTest, ANewAddressSignsUpANewAccount)
{
    const Verified first = verifyWithCode("new@example.com");
    ASSERT_TRUE(std::holds_alternative<NeedsProfile>(first));
    // The signup token is kept because it is needed twice: once to make the account and once more
    // to show that it no longer works.
    const QString signupToken = std::get<NeedsProfile>(first).signupToken;
    EXPECT_FALSE(session.me());
    // Both names are asked for before the account exists. The same question for the second name is
    // put again after signing up, and the answer must have turned round.
    EXPECT_FALSE(runTask(session.usernameFree("demo")));
    EXPECT_TRUE(runTask(session.usernameFree("newbie")));

    runTask(session.signUp(signupToken, QDate(2000, 3, 12), "", "newbie"));
    ASSERT_TRUE(session.me());
    EXPECT_EQ(session.me()->username, "newbie");
    EXPECT_EQ(session.me()->displayName, "newbie");   // no display name: the username
    EXPECT_EQ(session.me()->intro, "new");
    EXPECT_NE(session.me()->id, "100");
    EXPECT_FALSE(runTask(session.usernameFree("newbie")));
    // The signup token is spent.
    EXPECT_EQ(errorOf([&] { runTask(session.signUp(signupToken, QDate(2000, 3, 12), "", "other")); }),
              "signup_expired");

    // Its READY holds the account itself and nothing else yet.
    Gateway gateway(api.gateway(), *api.token());
    const GatewayEvent snapshot = ready(gateway);
    ASSERT_EQ(snapshot.t, "READY");
    EXPECT_EQ(Me::fromJson(snapshot.d["me"]).username, "newbie");
    EXPECT_EQ(snapshot.d["guilds"].size(), 0);
    EXPECT_EQ(snapshot.d["private_channels"].size(), 0);
    gateway.close();

    // The id is noted before signing out. The same address must lead back to the same account, and
    // a second account with the same name would show by a different id.
    const QString id = session.me()->id;
    runTask(session.signOut());
    ASSERT_TRUE(std::holds_alternative<SignedIn>(verifyWithCode("new@example.com")));
    EXPECT_EQ(session.me()->id, id);
}

TEST_F(DevServerTest, SignUpRefusesWhatTheServiceRefuses)
{
    struct Case
    {
        const char *name;
        QDate born;
        QString displayName;
        QString username;
        const char *error;
    };
    // The ages are worked out from the current day, so the border cases stay on the border
    // whenever the test runs. Fourteen years ago plus one day is someone who turns fourteen
    // tomorrow and is refused, and without the extra day the birthday is today, which is enough
    // further down.
    const QDate today = QDate::currentDate();
    // Each row has exactly one thing wrong with it, so the error can only come from that. A
    // birthday in the future has an error of its own and does not count as being too young. All
    // rows use the same token, which is how the test can tell that a refusal does not spend it.
    const Case cases[] = {
        {"bad_username", QDate(2000, 1, 1), "", "Has Space", "bad_username"},
        {"one_letter", QDate(2000, 1, 1), "", "a", "bad_username"},
        {"taken", QDate(2000, 1, 1), "", "demo", "username_taken"},
        {"long_name", QDate(2000, 1, 1), QString(33, u'x'), "longname", "bad_name"},
        {"too_young", today.addYears(-14).addDays(1), "", "young", "too_young"},
        {"born_tomorrow", today.addDays(1), "", "future", "bad_birth_date"},
    };
    const Verified first = verifyWithCode("fresh@example.com");
    ASSERT_TRUE(std::holds_alternative<NeedsProfile>(first));
    const QString signupToken = std::get<NeedsProfile>(first).signupToken;
    for (const Case &c : cases) {
        // Names the row in any failure below, as all of them fail on the same line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { runTask(session.signUp(signupToken, c.born, c.displayName, c.username)); }),
                  c.error);
    }
    // The token survives refusals; fourteen today is old enough.
    runTask(session.signUp(signupToken, today.addYears(-14), "Fresh", "fresh"));
    EXPECT_EQ(session.me()->displayName, "Fresh");
    // A token that was never given out is answered like one that has run out, so the client has a
    // single case to handle.
    EXPECT_EQ(errorOf([&] { runTask(session.signUp("made-up", QDate(2000, 1, 1), "", "made_up")); }),
              "signup_expired");
}

// The start points at the server's own page; opening it lets the next poll end the sign-in as a
// new Discord user, with a profile to fill in.
TEST_F(DevServerTest, DiscordSignsUpThroughTheServersOwnPage)
{
    // The attempt is held together by its state: it is part of the address to open and the key for
    // every poll. The first poll comes before anyone has opened the page and gives an empty
    // result, which means to go on asking and is not an error.
    const DiscordStart start = runTask(session.startDiscord());
    EXPECT_EQ(start.url.host(), "127.0.0.1");
    EXPECT_EQ(start.url.port(), server.baseUrl().port());
    EXPECT_EQ(start.url.path(), "/dev/discord/" + start.state);
    EXPECT_EQ(runTask(session.pollDiscord(start.state)), std::nullopt);   // not opened yet

    EXPECT_EQ(visit(start.url), 200);
    const std::optional<Verified> result = runTask(session.pollDiscord(start.state));
    // Two layers are checked here: the poll has something to give, and what it gives is a profile
    // to fill in and not a finished sign-in.
    ASSERT_TRUE(result && std::holds_alternative<NeedsProfile>(*result));
    const NeedsProfile &profile = std::get<NeedsProfile>(*result);
    EXPECT_FALSE(profile.name.isEmpty());
    // The suggested username must still be free, since the form is filled in with it and it is
    // sent unchanged below.
    EXPECT_TRUE(runTask(session.usernameFree(profile.username)));
    EXPECT_TRUE(profile.email.endsWith("@discord.example"));
    // The attempt is over.
    EXPECT_EQ(errorOf([&] { runTask(session.pollDiscord(start.state)); }), "discord_expired");
    EXPECT_EQ(visit(start.url), 404);

    runTask(session.signUp(profile.signupToken, QDate(1999, 5, 1), profile.name, profile.username));
    ASSERT_TRUE(session.me());
    EXPECT_EQ(session.me()->username, profile.username);
}

// The page's second address finds the demo account by its address: the poll asks for the code
// the server printed, and that code with the ticket signs in to the demo account.
TEST_F(DevServerTest, DiscordLinksToTheAccountOfItsAddress)
{
    const DiscordStart start = runTask(session.startDiscord());
    // The demo page stands in for two outcomes. The plain address acts as a new person, and the
    // one with the extra part as a person whose address already belongs to an account.
    EXPECT_EQ(visit(QUrl(start.url.toString() + "/link")), 200);
    const std::optional<Verified> result = runTask(session.pollDiscord(start.state));
    ASSERT_TRUE(result && std::holds_alternative<LinkDiscord>(*result));
    const LinkDiscord link = std::get<LinkDiscord>(*result);
    EXPECT_EQ(link.email, demoEmail());
    // No code was asked for in this test. The one found here was printed because the poll came
    // upon the existing account.
    const QString code = printedCode(demoEmail());
    ASSERT_EQ(code.size(), 6);

    // A ticket of another attempt does not link.
    EXPECT_EQ(errorOf([&] { runTask(session.verify(demoEmail(), code, QStringLiteral("made-up"))); }),
              "discord_expired");
    const Verified linked = runTask(session.verify(demoEmail(), code, link.linkTicket));
    ASSERT_TRUE(std::holds_alternative<SignedIn>(linked));
    EXPECT_EQ(session.me()->id, "100");
}

TEST_F(DevServerTest, AnUnknownDiscordStateHasExpired)
{
    // A state that was never started gets the same answer as a finished one, both when it is
    // polled and when its page is opened.
    EXPECT_EQ(errorOf([&] { runTask(session.pollDiscord("0123abcd")); }), "discord_expired");
    EXPECT_EQ(visit(QUrl(server.baseUrl().toString() + "/dev/discord/0123abcd")), 404);
}

} // namespace

TEST(DevLivelyCalls, SomeoneCallsTheAccountAndHangsUpAgain)
{
    DemoAccount account;
    // Works on the account directly, without server or gateway. The second argument is the same in
    // both call tests, so the run of happenings they look at does not change from one run to the
    // next.
    DevLively lively(account, 7);
    const QString me = account.me().value(u"id").toString();
    QStringList directs;
    for (const QJsonValue &conversation : account.conversations()) {
        if (conversation[u"kind"].toString() == u"direct")
            directs << conversation[u"id"].toString();
    }
    QStringList calls;   // "channel" for a start, "-" for a hang-up
    QSet<QString> ringing;
    for (int i = 0; i < 30; ++i) {
        for (const DevEvent &event : lively.step()) {
            // Calls in conversations use the same event as voice rooms and are told apart by the
            // guild id 0. Anything else that happens in a step is passed over.
            if (event.name != u"VOICE_STATE_UPDATE" || event.data[u"guild_id"].toString() != u"0")
                continue;
            const QString channel = event.data[u"channel_id"].toString();
            EXPECT_NE(event.data[u"account_id"].toString(), me);
            if (!channel.isEmpty()) {
                EXPECT_TRUE(directs.contains(channel));
                // The account must already hold the caller as being in voice when the event is
                // given out, so a READY built right after the step agrees with the event.
                EXPECT_TRUE(account.isInVoice(event.data[u"account_id"].toString()));
            }
            // A hang-up has a null channel, which reads as an empty string.
            calls << (channel.isEmpty() ? QStringLiteral("-") : QStringLiteral("call"));
        }
    }
    // Starts and hang-ups strictly take turns, so there are never two calls at once and none is
    // left ringing. Thirty steps bring exactly two whole calls.
    EXPECT_EQ(calls, (QStringList{"call", "-", "call", "-"}));
}

// A caller waits in the call's media room; answered, they stay until the account leaves.
TEST(DevLivelyCalls, AnAnsweredCallerStaysUntilTheAccountLeaves)
{
    DemoAccount account;
    QString answered;
    // The callback is how the lively members learn whether the account sits in the call's media
    // room. It looks at a variable held by reference, so the test can answer and leave simply by
    // changing that string. While it is empty, no channel matches and the call counts as
    // unanswered.
    DevLively lively(account, 7, [&](const QString &channelId) { return channelId == answered; });
    QString call;
    for (int i = 0; i < 30 && call.isEmpty(); ++i) {
        for (const DevEvent &event : lively.step()) {
            if (event.name == u"VOICE_STATE_UPDATE" && event.data[u"guild_id"].toString() == u"0")
                call = event.data[u"channel_id"].toString();
        }
    }
    ASSERT_FALSE(call.isEmpty());
    // Every use moves the members on by one step and says whether a hang-up was among the events
    // of that step. It is not a plain question: asking twice lets twice as much happen.
    const auto hungUp = [&] {
        for (const DevEvent &event : lively.step()) {
            if (event.name == u"VOICE_STATE_UPDATE" && event.data[u"guild_id"].toString() == u"0"
                && event.data[u"channel_id"].isNull())
                return true;
        }
        return false;
    };
    answered = call;
    // Unanswered calls come and go within thirty steps, as the test above shows. Forty quiet steps
    // are therefore longer than a caller would wait by themselves.
    for (int i = 0; i < 40; ++i)
        ASSERT_FALSE(hungUp()) << i;
    // With the account gone, the very next step has to bring the hang-up, since hungUp is asked
    // only once.
    answered.clear();
    EXPECT_TRUE(hungUp());
}

TEST_F(DevServerTest, SearchFindsTheWordsNewestFirstAndPagesBack)
{
    signIn();
    // The words are sent in capitals and looked for in the results without regard to case, so the
    // search has to ignore case as well.
    const Api::Query words{{"q", "AN"}, {"channel_id", "2011"}};
    const QList<Message> first = model::list<Message>(runTask(api.get("/search", words)));
    ASSERT_EQ(first.size(), 25);
    for (qsizetype i = 0; i < first.size(); ++i) {
        EXPECT_TRUE(first[i].content.contains("an", Qt::CaseInsensitive)) << first[i].content.toStdString();
        EXPECT_EQ(first[i].channelId, "2011");
        if (i > 0) {
            EXPECT_GT(first[i - 1].id.compare(first[i].id), 0);
        }
    }
    Api::Query older = words;
    // The next page is asked for with the oldest id held so far as an exclusive bound. As results
    // run from new to old, the first result of the second page has to be older than the last of
    // the first.
    older.append({"before", first.last().id.text()});
    const QList<Message> second = model::list<Message>(runTask(api.get("/search", older)));
    ASSERT_FALSE(second.isEmpty());
    EXPECT_LT(second.first().id.compare(first.last().id), 0);
    // One letter is refused, as the real service does.
    EXPECT_EQ(errorOf([&] { runTask(api.get("/search", {{"q", "a"}})); }), "bad_request");
}

TEST_F(DevServerTest, AReactionListsAsManyPeopleAsItCounts)
{
    signIn();
    const QList<Message> page = model::list<Message>(runTask(api.get("/channels/2011/messages")));
    // Takes the first message of the newest page that carries a reaction, whichever it is, so the
    // test does not depend on a certain message of the demo.
    const auto reacted = std::find_if(page.begin(), page.end(), [](const Message &m) { return !m.extras().reactions.isEmpty(); });
    ASSERT_NE(reacted, page.end());
    const Reaction &reaction = reacted->extras().reactions.front();
    const JsonValue people = runTask(api.get(routes::reactions("2011", reacted->id.text(), reaction.emoji)));
    const QList<Member> members = model::list<Member>(people);
    // The list may be shorter than the count but not longer, and it may not be empty, because a
    // reaction without people would not be shown at all. If the account is among them, it comes
    // first.
    EXPECT_LE(members.size(), reaction.count);
    EXPECT_GE(members.size(), 1);
    if (reaction.me) {
        EXPECT_EQ(members.front().accountId, session.me()->id);
    }
}

TEST_F(DevServerTest, ShowsCallsAGameLinkAndAPlayInviteThatAnswers)
{
    signIn();
    const QList<Message> page = model::list<Message>(runTask(api.get("/channels/9006/messages")));
    ASSERT_GE(page.size(), 4);
    const Message &ongoing = page.last();
    // The messages are addressed by their distance from the end, so the order at the end of this
    // conversation is part of what the demo promises: the game link, then the ended call, and the
    // ongoing call last. An ongoing call is a call message without an end time.
    EXPECT_TRUE(ongoing.extras().call);
    EXPECT_FALSE(ongoing.extras().callEndedAt);
    EXPECT_NE(ongoing.authorId, session.me()->id);
    const Message &ended = page[page.size() - 3];
    ASSERT_TRUE(ended.extras().callEndedAt);
    EXPECT_EQ(ended.authorId, session.me()->id);
    const Message &link = page[page.size() - 4];
    ASSERT_EQ(link.extras().embeds.size(), 1);
    const QString gameId = link.extras().embeds[0].gameId.value_or(QString());
    // Asks for the card of the linked game together with an id that is no game. The unknown id is
    // left out of the answer and does not make the whole request fail, so one item comes back for
    // two ids.
    const JsonValue cards = runTask(api.get("/game-cards", {{"ids", gameId + ",1"}}));
    ASSERT_EQ(cards["items"].size(), 1u);
    EXPECT_EQ(GameCard::fromJson(*cards["items"].items().begin()).name(u"ru"), u"Ночной рейд");

    auto invites = [this](const JsonValue &document) {
        QList<PlayInvite> all;
        for (const PlayInvite &invite : PartnerSnapshot(document, session.me()->id).invites())
            all.append(invite);
        return all;
    };
    // An invite in every state, one per conversation.
    const QList<PlayInvite> held = invites(runTask(api.get("/partners", {{"zone", "0"}})));
    QSet<InviteState> states;
    QSet<QString> channels;
    for (const PlayInvite &invite : held) {
        states.insert(invite.state);
        channels.insert(invite.channelId);
    }
    // Seven different states have to be there. The next check, that there are as many channels as
    // invites, means that no conversation holds two of them.
    EXPECT_EQ(states.size(), 7);
    EXPECT_EQ(channels.size(), held.size());
    // Of the open invites only one sent to the account can be accepted by it. One that the account
    // sent itself is in the same state but waits for the other side.
    const auto open = std::find_if(held.begin(), held.end(), [&](const PlayInvite &invite) {
        return invite.state == InviteState::Sent && invite.toId == session.me()->id;
    });
    ASSERT_NE(open, held.end());
    OrderedJsonObject accept;
    accept.insert("action", QStringLiteral("accept"));
    accept.insert("id", open->id);
    // The answer to an action is the whole partner document, so the invite can be looked up in it
    // again without another request.
    const QList<PlayInvite> answered = invites(runTask(api.post("/partners", JsonBody(accept))));
    EXPECT_EQ(std::find_if(answered.begin(), answered.end(), [&](const PlayInvite &invite) {
                  return invite.id == open->id;
              })->state, InviteState::Accepted);
    // An invite answered already cannot be accepted again.
    EXPECT_EQ(outcomeOf(api.post("/partners", JsonBody(accept))), Outcome::Refused);
}

namespace {

// One call the client makes, with the ids of the demo it is made with.
struct ClientCall
{
    // Method and path are all that is needed, as the walk below sends an empty body with every
    // write.
    QByteArray method;
    QString path;
};

struct DemoIds
{
    // Real ids of the demo, so that the calls get past the lookup of the server or channel
    // wherever possible.
    QString guild;
    QString channel;
    QString message;
    QString me;
    QString any = QStringLiteral("1");   // an id of nothing in particular
};

// Every call the client makes that the dev server answers.
QList<ClientCall> servedCalls(const DemoIds &d)
{
    const QString emoji = QStringLiteral("👍");
    // The order counts. Calls that take away what others need stand at the end: first the channel,
    // then the server, and signing out last of all, because every call after it would be refused
    // for want of a session. A new call belongs before these.
    return {
        {"GET", routes::me()},
        {"PATCH", routes::me()},
        {"POST", routes::signInCode()},
        {"POST", routes::signInVerify()},
        {"POST", routes::signUp()},
        {"POST", routes::signInDiscord()},
        {"GET", routes::discordState("abc")},
        {"GET", routes::username("someone")},
        {"POST", routes::deletion()},
        {"GET", routes::search()},
        {"GET", routes::gameCards()},
        {"GET", routes::partners()},
        {"POST", routes::partners()},
        {"GET", routes::partnersPreview()},
        {"GET", routes::partnersPlayer()},
        {"GET", routes::partnersGames()},
        {"GET", routes::matchInteractions()},
        {"PUT", routes::matchInteraction(d.any + "/impression")},
        {"PUT", routes::matchInteraction(d.any + "/feedback")},
        {"POST", routes::matchInteraction(d.any + "/comments")},
        {"GET", routes::privateChannels()},
        {"GET", routes::guild(d.guild)},
        {"GET", routes::guildMembers(d.guild)},
        {"GET", routes::guildExpressions(d.guild)},
        {"PUT", routes::notifySetting(d.channel)},
        {"GET", routes::messages(d.channel)},
        {"POST", routes::messages(d.channel)},
        {"PATCH", routes::message(d.channel, d.message)},
        {"POST", routes::readMark(d.channel)},
        {"GET", routes::pins(d.channel)},
        {"PUT", routes::pin(d.channel, d.message)},
        {"DELETE", routes::pin(d.channel, d.message)},
        {"GET", routes::reactions(d.channel, d.message, emoji)},
        {"PUT", routes::reactions(d.channel, d.message, emoji)},
        {"DELETE", routes::reactions(d.channel, d.message, emoji)},
        {"DELETE", routes::reaction(d.channel, d.message, emoji, d.me)},
        {"POST", routes::imageUploads()},
        {"PUT", routes::avatar()},
        {"DELETE", routes::avatar()},
        {"PUT", routes::privacy()},
        {"PUT", routes::intro()},
        {"GET", routes::sessions()},
        {"DELETE", routes::session("d2")},
        {"GET", routes::archive()},
        {"POST", routes::discord()},
        {"DELETE", routes::discord()},
        {"DELETE", routes::message(d.channel, d.message)},
        {"POST", routes::forward(d.channel, d.message)},
        {"POST", routes::attachments(d.channel)},
        {"POST", routes::privateChannels()},
        {"PATCH", routes::privateChannel(d.any)},
        {"POST", routes::messageRequest(d.any)},
        {"PUT", routes::groupMember(d.any, d.any)},
        {"DELETE", routes::groupMember(d.any, d.any)},
        {"PUT", routes::groupOwner(d.any)},
        {"PUT", routes::groupIcon(d.any)},
        {"GET", routes::person(d.any)},
        {"POST", routes::relationships()},
        {"PUT", routes::relationship(d.any)},
        {"DELETE", routes::relationship(d.any)},
        {"PUT", routes::presence()},
        {"DELETE", routes::guildMembership(d.guild)},
        {"POST", routes::reports()},
        {"POST", routes::guilds()},
        {"PATCH", routes::guild(d.guild)},
        {"PUT", routes::guildPicture(d.guild, "icon")},
        {"DELETE", routes::guildPicture(d.guild, "cover")},
        {"PUT", routes::guildOwner(d.guild)},
        {"GET", routes::guildTemplates()},
        {"GET", routes::guildExport(d.guild)},
        {"POST", routes::roles(d.guild)},
        {"PUT", routes::role(d.guild, d.any)},
        {"DELETE", routes::role(d.guild, d.any)},
        {"PUT", routes::memberRoles(d.guild, d.any)},
        {"POST", routes::guildChannels(d.guild)},
        {"PUT", routes::channel(d.channel)},
        {"PATCH", routes::voiceMember(d.guild, d.any)},
        {"GET", routes::guildInvites(d.guild)},
        {"POST", routes::guildInvites(d.guild)},
        {"GET", routes::invite("code")},
        {"POST", routes::invite("code")},
        {"DELETE", routes::invite("code")},
        {"GET", routes::bans(d.guild)},
        {"PUT", routes::ban(d.guild, d.any)},
        {"DELETE", routes::ban(d.guild, d.any)},
        {"POST", routes::kick(d.guild, d.any)},
        {"PUT", routes::timeout(d.guild, d.any)},
        {"GET", routes::audit(d.guild)},
        {"POST", routes::emojis(d.guild)},
        {"PATCH", routes::emoji(d.guild, d.any)},
        {"DELETE", routes::emoji(d.guild, d.any)},
        {"POST", routes::stickers(d.guild)},
        {"PATCH", routes::sticker(d.guild, d.any)},
        {"DELETE", routes::sticker(d.guild, d.any)},
        {"POST", routes::soundProbe(d.guild)},
        {"POST", routes::sounds(d.guild)},
        {"PATCH", routes::sound(d.guild, d.any)},
        {"DELETE", routes::sound(d.guild, d.any)},
        {"GET", routes::showcase()},
        {"PUT", routes::showcase()},
        {"PUT", routes::guildProfile(d.guild)},
        {"PUT", routes::guildAvatar(d.guild)},
        {"DELETE", routes::guildAvatar(d.guild)},
        {"GET", routes::gameSessions()},
        {"POST", routes::gameSessions()},
        {"GET", routes::gameSessionGames()},
        {"GET", routes::mySessions()},
        {"POST", routes::sessionCommands("8001")},
        {"PUT", routes::sessionHidden("8100")},
        {"DELETE", routes::sessionHidden("8100")},
        {"POST", routes::roomGameMatches("2072")},
        {"GET", routes::gameMatch("99001")},
        {"PUT", routes::matchParticipation("99001")},
        {"DELETE", routes::channel(d.channel)},
        {"DELETE", routes::guild(d.guild)},
        {"POST", routes::signOut()},   // last: it ends the session of the walk
    };
}

// Whether the server had no answer for the call at all (the client's "Not found.").
bool unanswered(Api &api, const ClientCall &call)
{
    // Writes get an empty object as their body, so many of them are refused for what is left out.
    // That is enough here, because a refusal with a proper error shows that the server knows the
    // call.
    Api::RequestOptions options;
    if (call.method != "GET" && call.method != "DELETE")
        options.body = JsonBody(OrderedJsonObject());
    try {
        // Some answers do real work (a voice ticket starts the media server's room, a sound is
        // synthesized), which the sanitizer build runs slowly.
        runTask(api.request(call.method, call.path, std::move(options)), 5000);
    } catch (const ApiError &error) {
        // Both parts are needed. An unknown server or message may also be a 404 but has its own
        // error word, and only the general one means that nothing took the call.
        return error.status() == 404 && error.error() == u"not_found";
    } catch (...) {
    }
    // Reached by a normal answer, and also when something other than a service error was thrown,
    // which is not taken as a sign that the call is unknown.
    return false;
}

std::string named(const ClientCall &call)
{
    // Shown when a call fails, as all of them are checked on one line. The path holds the ids it
    // was made with.
    return (QString::fromLatin1(call.method) + u' ' + call.path).toStdString();
}

TEST_F(DevServerTest, AnswersEveryCallTheClientMakes)
{
    signIn();
    const ReadySnapshot ready = snapshot();
    const QList<Message> page = model::list<Message>(runTask(api.get(routes::messages("2011"))));
    ASSERT_FALSE(page.isEmpty());
    // The ids come from a live READY and a page of the channel, apart from the channel itself. The
    // message is the newest one there.
    const DemoIds ids{ready.guilds.first().guild.id, "2011", page.last().id.text(), ready.me.id};
    for (const ClientCall &call : servedCalls(ids))
        EXPECT_FALSE(unanswered(api, call)) << named(call);
}

TEST_F(DevServerTest, PinsAndReactionsAreKeptAndToldOnTheGateway)
{
    signIn();
    Gateway gateway(api.gateway(), *api.token());
    ASSERT_EQ(ready(gateway).t, "READY");
    const QList<Message> page = model::list<Message>(runTask(api.get(routes::messages("2011"))));
    // Starts from a message that is neither pinned nor reacted to. Only then must one reaction
    // give a count of exactly 1, and taking it back must leave the list empty.
    const auto plain = std::find_if(page.begin(), page.end(), [](const Message &m) {
        return !m.pinned && m.extras().reactions.isEmpty();
    });
    ASSERT_NE(plain, page.end());
    const QString id = plain->id.text();
    const QString emoji = QStringLiteral("🎉");
    // Reads the page again each time and looks for the message on it. That works because nothing
    // is posted meanwhile and the message stays on the newest page.
    const auto held = [&] {
        const QList<Message> now = model::list<Message>(runTask(api.get(routes::messages("2011"))));
        return *std::find_if(now.begin(), now.end(), [&](const Message &m) { return m.id.text() == id; });
    };

    runTask(api.put(routes::pin("2011", id)));
    runTask(api.put(routes::reactions("2011", id, emoji)));
    runTask(api.put(routes::reactions("2011", id, emoji)));   // twice changes nothing
    // Three requests but two events: the repeated reaction is accepted and told to nobody.
    // Counting it twice would show here as a third event and further down as a count of 2.
    ASSERT_TRUE(waitUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events[0].t, "MESSAGE_PIN");
    EXPECT_EQ(events[0].d["message_id"].text(), id);
    EXPECT_TRUE(events[0].d["pinned"].flag());
    EXPECT_EQ(events[1].t, "REACTION_ADD");
    EXPECT_EQ(events[1].d["emoji"].text(), emoji);
    EXPECT_EQ(events[1].d["account_id"].text(), session.me()->id);
    const Message reacted = held();
    EXPECT_TRUE(reacted.pinned);
    ASSERT_EQ(reacted.extras().reactions.size(), 1);
    EXPECT_EQ(reacted.extras().reactions[0].count, 1);
    EXPECT_TRUE(reacted.extras().reactions[0].me);
    const QList<Message> pins = model::list<Message>(runTask(api.get(routes::pins("2011"))));
    EXPECT_TRUE(std::any_of(pins.begin(), pins.end(), [&](const Message &m) { return m.id.text() == id; }));

    runTask(api.deleteResource(routes::reaction("2011", id, emoji, session.me()->id)));
    runTask(api.deleteResource(routes::pin("2011", id)));
    // Taking the pin away has no event of its own. It is the same one as for pinning, with the
    // flag turned off, while reactions have two different events.
    ASSERT_TRUE(waitUntil([&] { return events.size() == 4; }));
    EXPECT_EQ(events[2].t, "REACTION_REMOVE");
    EXPECT_EQ(events[3].t, "MESSAGE_PIN");
    EXPECT_FALSE(events[3].d["pinned"].flag());
    EXPECT_FALSE(held().pinned);
    EXPECT_TRUE(held().extras().reactions.isEmpty());

    // Someone else's reaction is not the account's to take; an unknown message is no message.
    EXPECT_EQ(errorOf([&] { runTask(api.deleteResource(routes::reaction("2011", id, emoji, "7"))); }),
              "missing_access");
    EXPECT_EQ(errorOf([&] { runTask(api.put(routes::pin("2011", "1"))); }), "unknown_message");
    gateway.close();
}

TEST_F(DevServerTest, AVoiceInvitePreviewNamesItsChannelAndCountsWhoIsInIt)
{
    signIn();
    const ReadySnapshot held = snapshot();
    // Makes an invite and reads its preview by the code, as someone would who was sent it. The
    // channel is only put into the body when one is given, which is the whole difference between
    // an invite to a room and one to the server.
    const auto invite = [&](const QString &guildId, const std::optional<QString> &channelId) {
        OrderedJsonObject body;
        body.insert("ttl_seconds", 0).insert("max_uses", 0);
        if (channelId)
            body.insert("channel_id", *channelId);
        const QString code = runTask(api.post(routes::guildInvites(guildId), JsonBody(body)))["code"].text();
        return InvitePreview::fromJson(code, runTask(api.get(routes::invite(code))));
    };
    for (const GuildView &view : held.guilds) {
        if (!view.can(Permission::Invite))
            continue;
        // Counts the people of each room from READY, and the preview has to come to the same
        // number. Rooms without anyone do not get an entry and are skipped.
        QHash<QString, qint64> inChannel;
        for (const VoiceState &state : view.voiceStates) {
            if (state.channelId)
                ++inChannel[*state.channelId];
        }
        for (const Channel &channel : view.channels) {
            if (!inChannel.contains(channel.id))
                continue;
            const InvitePreview voice = invite(view.guild.id, channel.id);
            EXPECT_EQ(voice.channelId, channel.id);
            EXPECT_EQ(voice.channelName, channel.name);
            EXPECT_EQ(voice.channelCount, inChannel.value(channel.id));
            // The preview may show fewer pictures than there are people, but not more.
            EXPECT_LE(voice.channelAvatarUrls.size(), inChannel.value(channel.id));
            // A server's invite tells of no channel.
            const InvitePreview whole = invite(view.guild.id, std::nullopt);
            EXPECT_FALSE(whole.channelId);
            EXPECT_FALSE(whole.channelName);
            EXPECT_FALSE(whole.channelCount);
            // One room with people in it is enough, so the test ends at the first it finds. If the
            // loops run out without one, the failure after them makes sure that the test does not
            // pass without having looked at anything.
            return;
        }
    }
    FAIL() << "no voice channel with people in it to invite to";
}

TEST_F(DevServerTest, ADisplayNameSavedInTheSettingsOutlastsSigningInAgain)
{
    signIn();
    OrderedJsonObject change;
    change.insert("display_name", "Renamed Player");
    runTask(api.patch(routes::me(), JsonBody(change)));
    // Signing in again asks the server for the account afresh. If the name had only been changed
    // in the client's session, the old one would come back here. READY is asked as well, since it
    // is a separate answer.
    runTask(session.signOut());
    signIn();
    EXPECT_EQ(session.me()->displayName, "Renamed Player");
    EXPECT_EQ(snapshot().me.displayName, "Renamed Player");
}

TEST_F(DevServerTest, AGroupIsMadeRenamedLeftAndToldOnTheGateway)
{
    signIn();
    Gateway gateway(api.gateway(), *api.token());
    ASSERT_EQ(ready(gateway).t, "READY");
    const QString myId = session.me()->id;
    // Fetches the list of conversations on every call, so it shows what the server holds at that
    // moment. An empty result means that the account is no longer in the conversation, which is
    // how leaving is checked.
    const auto held = [&](const QString &id) {
        for (const JsonValue &item : runTask(api.get(routes::privateChannels())).items()) {
            if (item["id"].text() == id)
                return std::optional(Conversation::fromJson(item, myId));
        }
        return std::optional<Conversation>();
    };

    OrderedJsonObject create;
    create.insertJson("recipient_ids", R"(["101","102"])");
    create.insert("name", QStringLiteral("Raid night"));
    const Conversation made = Conversation::fromJson(runTask(api.post(routes::privateChannels(), JsonBody(create))), myId);
    EXPECT_TRUE(made.group);
    ASSERT_TRUE(held(made.channel.id));
    EXPECT_EQ(held(made.channel.id)->channel.name, "Raid night");

    OrderedJsonObject rename;
    rename.insert("name", QStringLiteral("Raid morning"));
    runTask(api.patch(routes::privateChannel(made.channel.id), JsonBody(rename)));
    EXPECT_EQ(held(made.channel.id)->channel.name, "Raid morning");
    runTask(api.put(routes::groupMember(made.channel.id, "103")));
    // Four are the account itself, the two it started with and the one just added. The account
    // counts as a member although it is not named among the recipients.
    EXPECT_EQ(held(made.channel.id)->members.size(), 4);

    // Leaving is the same call as removing someone, made with one's own id.
    runTask(api.deleteResource(routes::groupMember(made.channel.id, myId)));
    EXPECT_FALSE(held(made.channel.id));
    // Making, renaming and adding are each told with the same update event, and leaving with a
    // delete. A client therefore does not need a separate case for a new group.
    ASSERT_TRUE(waitUntil([&] { return events.size() == 4; }));
    const QStringList told{events[0].t, events[1].t, events[2].t, events[3].t};
    EXPECT_EQ(told, (QStringList{"PRIVATE_CHANNEL_UPDATE", "PRIVATE_CHANNEL_UPDATE", "PRIVATE_CHANNEL_UPDATE",
                                 "PRIVATE_CHANNEL_DELETE"}));
    EXPECT_EQ(events[3].d["channel_id"].text(), made.channel.id);

    // A direct conversation opens the one there is; someone else's group is not the account's to run.
    OrderedJsonObject direct;
    direct.insertJson("recipient_ids", R"(["101"])");
    // Asking for a direct conversation with someone is safe to repeat: the existing one is found
    // by its person and its id comes back, and no second one is made.
    EXPECT_EQ(runTask(api.post(routes::privateChannels(), JsonBody(direct)))["id"].text(), "9001");
    OrderedJsonObject owner;
    owner.insert("account_id", QStringLiteral("106"));
    // Group 9011 exists but belongs to someone else, so this is a matter of rights. The call after
    // it names no conversation at all and gets a different error.
    EXPECT_EQ(errorOf([&] { runTask(api.put(routes::groupOwner("9011"), JsonBody(owner))); }), "missing_access");
    EXPECT_EQ(errorOf([&] { runTask(api.put(routes::groupMember("1", "101"))); }), "unknown_channel");
    gateway.close();
}

TEST_F(DevServerTest, AMessageIsForwardedThenDeletedAndToldOnTheGateway)
{
    signIn();
    Gateway gateway(api.gateway(), *api.token());
    ASSERT_EQ(ready(gateway).t, "READY");
    OrderedJsonObject post;
    post.insert("content", QStringLiteral("see you at nine"));
    const Message mine = Message::fromJson(runTask(api.post(routes::messages("2011"), JsonBody(post))));

    OrderedJsonObject forward;
    forward.insertJson("channel_ids", R"(["9001"])");
    forward.insert("content", QStringLiteral("from the raid channel"));
    const QList<Message> forwarded =
        model::list<Message>(runTask(api.post(routes::forward("2011", mine.id.text()), JsonBody(forward))));
    ASSERT_EQ(forwarded.size(), 1);
    ASSERT_TRUE(forwarded[0].extras().forward);
    // The forwarded text is carried apart from the message's own, which holds the words added
    // while forwarding. The client shows one as a quotation and the other as the message.
    EXPECT_EQ(forwarded[0].extras().forward->content, "see you at nine");
    EXPECT_EQ(forwarded[0].content, "from the raid channel");

    runTask(api.deleteResource(routes::message("2011", mine.id.text())));
    const QList<Message> page = model::list<Message>(runTask(api.get(routes::messages("2011"))));
    EXPECT_TRUE(std::none_of(page.begin(), page.end(), [&](const Message &m) { return m.id == mine.id; }));
    // Three events in order: the posting, the forwarded copy as an ordinary new message in the
    // other conversation, and the deletion. The copy stays when the original is deleted, as no
    // second deletion is told.
    ASSERT_TRUE(waitUntil([&] { return events.size() == 3; }));
    EXPECT_EQ(events[1].t, "MESSAGE_CREATE");
    EXPECT_EQ(events[1].d["channel_id"].text(), "9001");
    EXPECT_EQ(events[2].t, "MESSAGE_DELETE");
    EXPECT_EQ(events[2].d["id"].text(), mine.id.text());

    // Gone is gone; others' messages are theirs; a forward to nowhere goes nowhere.
    EXPECT_EQ(errorOf([&] { runTask(api.deleteResource(routes::message("2011", mine.id.text()))); }), "unknown_message");
    // The first message of the page was written by someone else. The account may read it and
    // forward it, as the last request shows by failing only on its target, but not delete it.
    EXPECT_EQ(errorOf([&] { runTask(api.deleteResource(routes::message("2011", page.first().id.text()))); }),
              "missing_access");
    OrderedJsonObject nowhere;
    nowhere.insertJson("channel_ids", R"(["1"])");
    EXPECT_EQ(errorOf([&] { runTask(api.post(routes::forward("2011", page.first().id.text()), JsonBody(nowhere))); }),
              "unknown_channel");
    gateway.close();
}

TEST_F(DevServerTest, AFriendRequestWaitsUntilRemovedAndIsToldOnTheGateway)
{
    signIn();
    Gateway gateway(api.gateway(), *api.token());
    ASSERT_EQ(ready(gateway).t, "READY");
    OrderedJsonObject befriend;
    befriend.insert("kind", QStringLiteral("friend"));
    const Relationship asked = Relationship::fromJson(runTask(api.put(routes::relationship("1042"), JsonBody(befriend))));
    EXPECT_EQ(asked.kind, RelationshipKind::Outgoing);
    OrderedJsonObject byName;
    byName.insert("username", QStringLiteral("mira"));
    // Asking someone who is a friend already changes nothing and does not turn the friendship back
    // into a request. It is still told on the gateway, which is why three events are awaited for
    // the three calls.
    EXPECT_EQ(Relationship::fromJson(runTask(api.post(routes::relationships(), JsonBody(byName)))).kind,
              RelationshipKind::Friend);   // a friend already
    runTask(api.deleteResource(routes::relationship("1042")));
    ASSERT_TRUE(waitUntil([&] { return events.size() == 3; }));
    EXPECT_EQ(events[0].t, "RELATIONSHIP_UPDATE");
    EXPECT_EQ(events[0].d["kind"].text(), "outgoing");
    // The end of a relationship is told as an update of kind none. The client takes the person off
    // its lists when it sees it.
    EXPECT_EQ(events[2].d["kind"].text(), "none");
    gateway.close();
    // The events have been checked and the snapshot below waits for the first event in this same
    // list, so what is left in it has to go.
    events.clear();

    const ReadySnapshot now = snapshot();
    const auto kindOf = [&](const QString &id) {
        const auto found = std::find_if(now.relationships.begin(), now.relationships.end(),
                                        [&](const Relationship &r) { return r.member.accountId == id; });
        // READY lists only people with whom there is a relationship, so a person who is not found
        // counts as having none.
        return found == now.relationships.end() ? RelationshipKind::None : found->kind;
    };
    EXPECT_EQ(kindOf("1042"), RelationshipKind::None);
    EXPECT_EQ(kindOf("101"), RelationshipKind::Friend);

    OrderedJsonObject rival;
    rival.insert("kind", QStringLiteral("rival"));
    // A kind that does not exist is an error of the request, even though the person is known. The
    // two checks after it are about people who are not known, by id and by name.
    EXPECT_EQ(errorOf([&] { runTask(api.put(routes::relationship("101"), JsonBody(rival))); }), "bad_request");
    EXPECT_EQ(errorOf([&] { runTask(api.deleteResource(routes::relationship("1"))); }), "unknown_user");
    OrderedJsonObject nobody;
    nobody.insert("username", QStringLiteral("nobody.at.all"));
    EXPECT_EQ(errorOf([&] { runTask(api.post(routes::relationships(), JsonBody(nobody))); }), "unknown_user");
}

TEST_F(DevServerTest, AServerIsMadeSetUpAndDeletedWithItsAuditLogAndGatewayEvents)
{
    signIn();
    Gateway gateway(api.gateway(), *api.token());
    ASSERT_EQ(ready(gateway).t, "READY");
    OrderedJsonObject create;
    // The name is sent with spaces around it, and the server has to store it without them.
    create.insert("name", QStringLiteral("  Tuesday Crew "));
    const QString guildId = runTask(api.post(routes::guilds(), JsonBody(create)))["id"].text();
    // Reads the server anew each time it is called, so that each check sees what was really kept
    // and not an earlier answer.
    const auto view = [&] { return GuildView::fromJson(runTask(api.get(routes::guild(guildId)))); };
    EXPECT_EQ(view().guild.name, "Tuesday Crew");
    EXPECT_TRUE(view().isOwner(session.me()->id));

    OrderedJsonObject role;
    role.insert("name", QStringLiteral("Captain"));
    role.insert("color", 3447003);
    role.insertJson("permissions", R"(["kickBan"])");
    const QString roleId = runTask(api.post(routes::roles(guildId), JsonBody(role)))["id"].text();
    OrderedJsonObject channel;
    channel.insert("kind", QStringLiteral("text"));
    channel.insert("name", QStringLiteral("plans"));
    const QString channelId = runTask(api.post(routes::guildChannels(guildId), JsonBody(channel)))["id"].text();
    const GuildView setUp = view();
    EXPECT_TRUE(std::any_of(setUp.roles.begin(), setUp.roles.end(), [&](const Role &r) { return r.id == roleId && r.name == "Captain"; }));
    EXPECT_TRUE(std::any_of(setUp.channels.begin(), setUp.channels.end(), [&](const Channel &c) { return c.id == channelId; }));
    // The new channel takes messages at once.
    OrderedJsonObject post;
    post.insert("content", QStringLiteral("first!"));
    runTask(api.post(routes::messages(channelId), JsonBody(post)));
    EXPECT_EQ(model::list<Message>(runTask(api.get(routes::messages(channelId)))).size(), 1);

    const QList<AuditEntry> audit = model::list<AuditEntry>(runTask(api.get(routes::audit(guildId))));
    // Making the server, the role and the channel gives one entry each. The message posted in
    // between is not an act of administration and leaves no entry, otherwise there would be four.
    ASSERT_EQ(audit.size(), 3);
    EXPECT_EQ(audit[0].action, "channel.create");   // newest first
    EXPECT_EQ(audit[2].action, "guild.create");

    runTask(api.deleteResource(routes::guild(guildId)));
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 5; }));
    QStringList told;
    for (const GatewayEvent &event : events)
        told.append(event.t);
    // Role and channel both come as an update of the whole server, and neither has an event of its
    // own. The message falls between the setting up and the deletion, so the order of the events
    // is that of the requests.
    EXPECT_EQ(told, (QStringList{"GUILD_JOIN", "GUILD_UPDATE", "GUILD_UPDATE", "MESSAGE_CREATE", "GUILD_DELETE"}));
    EXPECT_EQ(events.last().d["guild_id"].text(), guildId);
    // After the deletion the server is unknown even to its former owner, and its log has gone with
    // it.
    EXPECT_EQ(errorOf([&] { runTask(api.get(routes::audit(guildId))); }), "unknown_guild");

    // Where the account holds only the invite right, the rest is refused.
    const auto refusedIn300 = [&](const char *name, std::function<void()> call) {
        EXPECT_EQ(errorOf(std::move(call)), "missing_access") << name;
    };
    refusedIn300("patch", [&] { runTask(api.patch(routes::guild("300"), JsonBody(create))); });
    refusedIn300("role", [&] { runTask(api.post(routes::roles("300"), JsonBody(role))); });
    refusedIn300("bans", [&] { runTask(api.get(routes::bans("300"))); });
    refusedIn300("delete", [&] { runTask(api.deleteResource(routes::guild("300"))); });
    gateway.close();
}

// A server made from a built-in template or a server file has its roles and channels, a
// category's channels under it and a private channel seen by the role the file names.
TEST_F(DevServerTest, AServerMadeFromATemplateHasItsRolesAndChannels)
{
    signIn();
    // Either argument may be null and is then left out of the request. With both null the server
    // gets the default layout, which is the first case below.
    const auto made = [&](const char *key, const char *data) {
        OrderedJsonObject create;
        create.insert("name", QStringLiteral("Made"));
        if (key)
            create.insert("template", QString::fromLatin1(key));
        if (data)
            create.insertJson("template_data", QByteArray(data));
        const QString guildId = runTask(api.post(routes::guilds(), JsonBody(create)))["id"].text();
        return GuildView::fromJson(runTask(api.get(routes::guild(guildId))));
    };
    // Turns the channels into one line each, with the category in front, such as Raids/raid-plans.
    // Comparing these lists checks names, order and nesting in one go, and a channel whose parent
    // is not found would show without a prefix.
    const auto layout = [](const GuildView &view) {
        QStringList shown;
        for (const Channel &channel : view.channels) {
            QString parent;
            for (const Channel &other : view.channels) {
                if (channel.parentId && other.id == *channel.parentId)
                    parent = other.name + "/";
            }
            shown << parent + channel.name;
        }
        return shown;
    };
    EXPECT_EQ(layout(made(nullptr, nullptr)), (QStringList{"general", "Lounge"}));
    const GuildView clan = made("clan", nullptr);
    EXPECT_EQ(layout(clan), (QStringList{"Info", "Info/announcements", "Raids", "Raids/raid-plans", "Raids/Raid",
                                        "Officers", "Officers/officers"}));
    QStringList roles;
    QString officer;
    for (const Role &role : clan.roles) {
        roles << role.name;
        if (role.name == u"Officer")
            officer = role.id;
    }
    // The roles of the template come first and the one that everybody has comes last. The template
    // does not name it, so it is added when the server is made.
    EXPECT_EQ(roles, (QStringList{"Officer", "Raider", "@everyone"}));
    for (const Channel &channel : clan.channels) {
        if (channel.name == u"officers") {
            EXPECT_TRUE(channel.isPrivate);
            // Templates name roles by a key of their own. In the finished server the key must have
            // been replaced by the id of the role that was made for it, which is why the id was
            // looked up above.
            EXPECT_EQ(channel.see, QStringList{officer});
        } else if (channel.name == u"announcements") {
            EXPECT_EQ(channel.write, QStringList{officer});
        } else if (channel.name == u"Raid") {
            EXPECT_EQ(channel.voiceLimit, 10);
        }
    }
    const GuildView file = made(nullptr, R"({"format":"tarvolin-server-template","version":1,
        "roles":[{"key":"a","name":"Crew","color":"#3498DB"}],
        "channels":[{"kind":"voice","name":"Deck","voice_limit":4},
                    {"kind":"category","name":"Below","channels":[{"kind":"text","name":"hold"}]}]})");
    EXPECT_EQ(layout(file), (QStringList{"Deck", "Below", "Below/hold"}));
    // One role is in the file and the other is the one for everybody, so the count is two here.
    ASSERT_EQ(file.roles.size(), 2);
    EXPECT_EQ(file.roles[0].name, "Crew");
    // The request itself throws, before a server could be read, so the error word is that of the
    // creation.
    EXPECT_EQ(errorOf([&] { made("nothing-such", nullptr); }), "bad_template");
}

TEST_F(DevServerTest, ABannedMemberLeavesTheServerUntilUnbanned)
{
    signIn();
    // Asks the member list each time, so it follows the ban without any help from the events.
    const auto isMember = [&](const QString &id) {
        const QList<Member> members = model::list<Member>(runTask(api.get(routes::guildMembers("200"))));
        return std::any_of(members.begin(), members.end(), [&](const Member &m) { return m.accountId == id; });
    };
    ASSERT_TRUE(isMember("104"));
    OrderedJsonObject reason;
    reason.insert("reason", QStringLiteral("spam"));
    runTask(api.put(routes::ban("200", "104"), JsonBody(reason)));
    EXPECT_FALSE(isMember("104"));
    // The server starts with bans of its own; the new one comes after them.
    const QList<Ban> bans = model::list<Ban>(runTask(api.get(routes::bans("200"))));
    ASSERT_FALSE(bans.isEmpty());
    EXPECT_EQ(bans.last().member.accountId, "104");
    EXPECT_EQ(bans.last().reason, "spam");
    runTask(api.deleteResource(routes::ban("200", "104")));
    const QList<Ban> left = model::list<Ban>(runTask(api.get(routes::bans("200"))));
    // Exactly one ban less than before: lifting one leaves alone the bans that the demo starts
    // with.
    EXPECT_EQ(left.size(), bans.size() - 1);
    EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const Ban &ban) { return ban.member.accountId == "104"; }));
    EXPECT_EQ(errorOf([&] { runTask(api.deleteResource(routes::ban("200", "104"))); }), "unknown_ban");
    // Lifting the ban does not bring the person back as a member. They are only free to join
    // again, so there is nobody to kick. The account itself is a member and still cannot kick
    // itself, which is a matter of rights.
    EXPECT_EQ(errorOf([&] { runTask(api.post(routes::kick("200", "104"), JsonBody(reason))); }), "unknown_member");
    EXPECT_EQ(errorOf([&] { runTask(api.post(routes::kick("200", session.me()->id), JsonBody(reason))); }),
              "missing_access");
}

TEST_F(DevServerTest, ExpressionsAreMadeFromUploadsKeptAndToldOnTheGateway)
{
    signIn();
    Gateway gateway(api.gateway(), *api.token());
    ASSERT_EQ(ready(gateway).t, "READY");
    // Uploading takes two steps: ask for a place, then put the bytes at the address that came with
    // it. Only the id is passed on, and the call that makes the emoji or the sound refers to the
    // bytes by it.
    const auto uploaded = [&](const QByteArray &bytes) {
        const JsonValue upload = runTask(api.post(routes::imageUploads()));
        runTask(api.upload(QUrl(upload["upload_url"].text()), bytes));
        return upload["upload_id"].text();
    };
    const auto expressions = [&] { return Expressions::fromJson(runTask(api.get(routes::guildExpressions("200")))); };

    OrderedJsonObject emoji;
    emoji.insert("upload_id", uploaded("emoji bytes"));
    emoji.insert("name", QStringLiteral("raid_boss"));
    const QString emojiId = runTask(api.post(routes::emojis("200"), JsonBody(emoji)))["id"].text();
    ASSERT_EQ(expressions().emojis.size(), 1);
    EXPECT_EQ(expressions().emojis[0].name, "raid_boss");

    // The length of a probed sound is worked out from the number of bytes alone, so any content
    // will do: 32,000 bytes give 2000 milliseconds, 16 bytes for each.
    const QString soundUpload = uploaded(QByteArray(32'000, 'x'));
    OrderedJsonObject probe;
    probe.insert("upload_id", soundUpload);
    // Probing does not use up the upload. The same id makes the sound right afterwards, once the
    // length is known and a cut has been chosen.
    const SoundProbe probed = SoundProbe::fromJson(runTask(api.post(routes::soundProbe("200"), JsonBody(probe))));
    EXPECT_EQ(probed.durationMs, 2000);
    EXPECT_FALSE(probed.peaks.isEmpty());
    OrderedJsonObject sound;
    sound.insert("upload_id", soundUpload);
    sound.insert("name", QStringLiteral("horn"));
    sound.insert("emoji", QStringLiteral("📯"));
    sound.insert("start_ms", 100);
    sound.insert("end_ms", 1500);
    runTask(api.post(routes::sounds("200"), JsonBody(sound)));
    ASSERT_EQ(expressions().sounds.size(), 1);
    EXPECT_EQ(expressions().sounds[0].endMs, 1500);

    runTask(api.deleteResource(routes::emoji("200", emojiId)));
    EXPECT_TRUE(expressions().emojis.isEmpty());
    // Three changes to the server and three events: emoji made, sound made, emoji deleted.
    // Uploading and probing change nothing in the server and are not told. The event is the same
    // for all of them and names the server.
    ASSERT_TRUE(waitUntil([&] { return events.size() == 3; }));
    for (const GatewayEvent &event : events) {
        EXPECT_EQ(event.t, "GUILD_EXPRESSIONS_UPDATE");
        EXPECT_EQ(event.d["guild_id"].text(), "200");
    }

    // Bad names, bytes never put, a cut beyond the sound, others' servers and gone emoji.
    OrderedJsonObject badName;
    badName.insert("upload_id", uploaded("more bytes"));
    badName.insert("name", QStringLiteral("no spaces here"));
    EXPECT_EQ(errorOf([&] { runTask(api.post(routes::emojis("200"), JsonBody(badName))); }), "bad_name");
    OrderedJsonObject notPut;
    // Here only the first of the two steps is done. The id is a real one, but no bytes were put
    // behind it.
    notPut.insert("upload_id", runTask(api.post(routes::imageUploads()))["upload_id"].text());
    notPut.insert("name", QStringLiteral("empty"));
    EXPECT_EQ(errorOf([&] { runTask(api.post(routes::stickers("200"), JsonBody(notPut))); }), "upload_failed");
    OrderedJsonObject tooLong;
    tooLong.insert("upload_id", soundUpload);
    tooLong.insert("name", QStringLiteral("horn2"));
    tooLong.insert("start_ms", 0);
    // The upload is 2000 milliseconds long, so a cut that ends at 2500 lies beyond it. The same
    // upload with an end of 1500 was accepted above.
    tooLong.insert("end_ms", 2500);
    EXPECT_EQ(errorOf([&] { runTask(api.post(routes::sounds("200"), JsonBody(tooLong))); }), "bad_request");
    OrderedJsonObject good;
    good.insert("upload_id", soundUpload);
    good.insert("name", QStringLiteral("fine_name"));
    // The name and the upload are both fine, so what is left to refuse is the account's right in
    // that server.
    EXPECT_EQ(errorOf([&] { runTask(api.post(routes::emojis("300"), JsonBody(good))); }), "missing_access");
    EXPECT_EQ(errorOf([&] { runTask(api.deleteResource(routes::emoji("200", emojiId))); }), "unknown_emoji");
    gateway.close();
}

TEST_F(DevServerTest, TheShowcaseAndTheServerProfileAreKept)
{
    signIn();
    Showcase showcase;
    showcase.favorite = QStringLiteral("emberwake");
    showcase.favoriteNote = QStringLiteral("since the beta");
    showcase.wanted = {QStringLiteral("skyforge")};
    // The showcase is sent as the text it writes itself and read back with its own reader, so the
    // comparison covers the writing, the keeping and the reading together.
    runTask(api.put(routes::showcase(), JsonBody::fromText(showcase.toJson())));
    const Showcase kept = Showcase::fromJson(runTask(api.get(routes::showcase())));
    EXPECT_TRUE(kept.same(showcase));

    OrderedJsonObject profile;
    profile.insert("nick", QStringLiteral("Raid Boss"));
    profile.insert("bio", QStringLiteral("Tank main"));
    // The profile belongs to the membership and not to the account, so it is looked for in the
    // member list of that one server.
    runTask(api.put(routes::guildProfile("300"), JsonBody(profile)));
    const QList<Member> members = model::list<Member>(runTask(api.get(routes::guildMembers("300"))));
    const auto mine = std::find_if(members.begin(), members.end(), [&](const Member &m) { return m.accountId == session.me()->id; });
    ASSERT_NE(mine, members.end());
    EXPECT_EQ(mine->nick, "Raid Boss");
    EXPECT_EQ(mine->bio, "Tank main");
    // Elsewhere it changes nothing.
    EXPECT_EQ(errorOf([&] { runTask(api.put(routes::guildProfile("1"), JsonBody(profile))); }), "unknown_guild");
}

TEST_F(DevServerTest, AMessageCarriesTheFilesPutAtItsAttachmentSlots)
{
    signIn();
    OrderedJsonObject slotAsk;
    slotAsk.insert("filename", QStringLiteral("build.txt"));
    // The size announced is that of the bytes put below: "hello world" has 11. The message must
    // later show the same number.
    slotAsk.insert("size", 11);
    const JsonValue slot = runTask(api.post(routes::attachments("2011"), JsonBody(slotAsk)));
    runTask(api.upload(QUrl(slot["upload_url"].text()), QByteArray("hello world")));
    OrderedJsonObject post;
    // A message may have no text as long as it carries a file.
    post.insert("content", QString());
    post.insert("nonce", QStringLiteral("n1"));
    // The ids go in as raw JSON, so the quotation marks have to be written by hand around the id.
    post.insertJson("attachment_ids", "[\"" + slot["id"].text().toUtf8() + "\"]");
    const Message sent = Message::fromJson(runTask(api.post(routes::messages("2011"), JsonBody(post))));
    ASSERT_EQ(sent.extras().attachments.size(), 1);
    EXPECT_EQ(sent.extras().attachments[0].filename, "build.txt");
    EXPECT_EQ(sent.extras().attachments[0].size, 11);
    QNetworkAccessManager browser;
    // The address in the message is opened without the session, as a browser would do it, and must
    // give the very bytes that were put.
    std::unique_ptr<QNetworkReply> file(browser.get(QNetworkRequest(QUrl(sent.extras().attachments[0].url))));
    ASSERT_TRUE(waitUntil([&] { return file->isFinished(); }));
    EXPECT_EQ(file->readAll(), "hello world");

    // A slot whose bytes never came, and a slot nobody asked for, carry nothing.
    const JsonValue empty = runTask(api.post(routes::attachments("2011"), JsonBody(slotAsk)));
    for (const QByteArray &id : {empty["id"].text().toUtf8(), QByteArray("nothing")}) {
        OrderedJsonObject broken;
        broken.insert("content", QStringLiteral("look"));
        broken.insertJson("attachment_ids", "[\"" + id + "\"]");
        EXPECT_EQ(errorOf([&] { runTask(api.post(routes::messages("2011"), JsonBody(broken))); }), "upload_failed") << id.data();
    }
    EXPECT_EQ(errorOf([&] { runTask(api.post(routes::attachments("1"), JsonBody(slotAsk))); }), "unknown_channel");
}

} // namespace

TEST_F(DevServerTest, SpeakingBotsFollowTheMembersAsTheyComeAndGo)
{
    signIn();
    const ReadySnapshot start = snapshot();
    QHash<QString, QString> seats;   // account id → voice channel id
    // Kept by person and not by seat, as someone may mute while staying in the room. From this set
    // and the seats the test works out for itself who ought to be heard, without asking the
    // server.
    QSet<QString> silent;            // muted or deafened: never heard
    QStringList voiceChannels;
    for (const GuildView &guild : start.guilds) {
        for (const VoiceState &state : guild.voiceStates) {
            seats.insert(state.accountId, *state.channelId);
            if (state.selfMute || state.selfDeaf)
                silent.insert(state.accountId);
        }
        for (const Channel &channel : guild.channels) {
            if (channel.kind == ChannelKind::Voice)
                voiceChannels << channel.id;
        }
    }
    // Bots are only seated once this has been called, as it prepares the phrases they speak. It
    // also seats those who are in the rooms already, so the first check below needs no step to
    // have run.
    server.startSpeakingBots();
    // A conversation's call is a room too; its member who muted is not heard there.
    EXPECT_EQ(server.speakingBotsIn(QStringLiteral("9010")), QStringList{"101"});
    for (int i = 0; i < 60; ++i) {
        // The events are taken straight from the step, so no gateway has to be open and there is
        // nothing to wait for. The bots have to be in place by the time the step returns.
        for (const DevEvent &event : server.stepLively()) {
            if (event.name != u"VOICE_STATE_UPDATE")
                continue;
            const QString who = event.data.value(u"account_id").toString();
            const QJsonValue channel = event.data.value(u"channel_id");
            // A channel given as text is a seat, and a null one is a departure. Joining a room and
            // changing one's microphone come as the same event, so the seat is simply written
            // again in the second case.
            if (channel.isString())
                seats.insert(who, channel.toString());
            else
                seats.remove(who);
            if (event.data.value(u"self_mute").toBool() || event.data.value(u"self_deaf").toBool())
                silent.insert(who);
            else
                silent.remove(who);
        }
        for (const QString &channel : std::as_const(voiceChannels)) {
            const QStringList bots = server.speakingBotsIn(channel);
            qsizetype heard = 0;
            // Adds one for each person who sits in this channel and is neither muted nor deafened.
            for (auto seat = seats.cbegin(); seat != seats.cend(); ++seat)
                heard += seat.value() == channel && !silent.contains(seat.key());
            // A room has at most two voices. With five people of whom two are muted, three could
            // be heard and two bots speak. With a single person who can be heard there is one bot,
            // and with none the room must be empty.
            EXPECT_EQ(bots.size(), std::min<qsizetype>(2, heard)) << "step " << i;
            for (const QString &bot : bots) {
                EXPECT_EQ(seats.value(bot), channel) << "step " << i;
                EXPECT_FALSE(silent.contains(bot)) << "step " << i;
            }
        }
    }
}

TEST_F(DevServerTest, AVoiceTicketNamesTheLoopbackMediaServerThatTakesItsToken)
{
    signIn();
    const ReadySnapshot ready = snapshot();
    std::optional<QString> voiceId;
    for (const Channel &channel : ready.guilds.first().channels) {
        // Keeps the first voice channel found: once there is a value, value_or gives back the same
        // one for every later channel.
        if (channel.kind == ChannelKind::Voice)
            voiceId = voiceId.value_or(channel.id);
    }
    ASSERT_TRUE(voiceId);
    const QJsonObject body{{"self_mute", true}, {"self_deaf", false}};

    const VoiceTicket ticket = VoiceTicket::fromJson(runTask(api.post(routes::voiceJoin(*voiceId), body)));

    // Joining muted does not take away the right to speak. The microphone can be opened later
    // without a new ticket.
    EXPECT_TRUE(ticket.canSpeak);
    EXPECT_FALSE(ticket.token.isEmpty());
    const QUrl address(ticket.url);
    EXPECT_EQ(address.host(), "127.0.0.1");
    // The media server checks a ticket without joining anyone: 200 for this one, 401 for another.
    for (const auto &[token, status] : {std::pair{ticket.token, QByteArray("200")},
                                        std::pair{ticket.token + u'x', QByteArray("401")}}) {
        // The request is written by hand on a plain socket, since the media server is not part of
        // the client's api and only the status line matters. One added letter is enough to make
        // the token a different one, and the server has to answer 401 instead of taking it.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(address.port()));
        ASSERT_TRUE(probe.waitForConnected(1000));
        probe.write("GET /rtc/validate HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer "
                    + token.toLatin1() + "\r\n\r\n");
        QByteArray reply;
        EXPECT_TRUE(waitUntil([&] {
            // The reply may arrive in pieces, so they are gathered until the first line is whole.
            reply += probe.readAll();
            return reply.contains("\r\n");
        }));
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 " + status)) << reply.left(40).data();
    }
    // A text channel has no room.
    EXPECT_EQ(errorOf([&] { runTask(api.post(routes::voiceJoin("2011"), body)); }), "not_found");
}

namespace {

// Chess Club's members use its own emoji in their messages and reactions, and the account can
// react with one that others already gave.
TEST_F(DevServerTest, ServerEmojiAndStickersAreUsedInTheirServer)
{
    signIn();
    const Expressions own = Expressions::fromJson(runTask(api.get(routes::guildExpressions("300"))));
    ASSERT_FALSE(own.emojis.isEmpty());
    ASSERT_FALSE(own.stickers.isEmpty());
    for (const QString &url : {own.emojis[0].url, own.stickers[0].url}) {
        EXPECT_EQ(QUrl(url).host(), "127.0.0.1");
        EXPECT_EQ(visit(QUrl(url)), 200) << url.toStdString();
    }
    // The name in the path is looked up among the emoji, and a path with a step upwards in it is
    // not one of them.
    EXPECT_EQ(visit(QUrl(server.baseUrl().toString() + "/dev/emoji/../gg.png")), 404);
    // Emoji of one server stay there.
    EXPECT_TRUE(Expressions::fromJson(runTask(api.get(routes::guildExpressions("200")))).emojis.isEmpty());

    const QList<Message> page = model::list<Message>(runTask(api.get(routes::messages("3000"))));
    const auto inText = std::count_if(page.begin(), page.end(), [&](const Message &m) {
        // A server's emoji stands in the text of a message as a token, so finding any of the
        // tokens in the text is enough.
        return std::any_of(own.emojis.begin(), own.emojis.end(), [&](const ServerEmoji &e) { return m.content.contains(e.token()); });
    });
    EXPECT_GT(inText, 0);
    const auto reacted = std::find_if(page.begin(), page.end(), [&](const Message &m) {
        return std::any_of(m.extras().reactions.begin(), m.extras().reactions.end(), [&](const Reaction &r) {
            // The reaction of a server's emoji ends in its id, after a colon, and that id is
            // looked up among the server's own. For an ordinary emoji there is no colon, indexOf
            // gives -1, and the whole text is looked up and not found. Reactions the account
            // already gave are passed over, as giving them again would not raise the count.
            return !r.me && own.emoji(QStringView(r.emoji).sliced(r.emoji.indexOf(u':') + 1));
        });
    });
    ASSERT_NE(reacted, page.end());
    const Reaction given = *std::find_if(reacted->extras().reactions.begin(), reacted->extras().reactions.end(),
                                         [](const Reaction &r) { return r.emoji.contains(u':'); });
    runTask(api.put(routes::reactions("3000", reacted->id.text(), given.emoji)));
    const QList<Message> after = model::list<Message>(runTask(api.get(routes::messages("3000"))));
    const auto same = std::find_if(after.begin(), after.end(), [&](const Message &m) { return m.id == reacted->id; });
    ASSERT_NE(same, after.end());
    const auto counted = std::find_if(same->extras().reactions.begin(), same->extras().reactions.end(),
                                      [&](const Reaction &r) { return r.emoji == given.emoji; });
    ASSERT_NE(counted, same->extras().reactions.end());
    // The reaction joins the one that others gave: the count goes up by one and no second entry
    // for the same emoji appears beside it.
    EXPECT_EQ(counted->count, given.count + 1);
    EXPECT_TRUE(counted->me);
}

// The sounds are in the last server with voice rooms where the account may play them.
TEST_F(DevServerTest, TheSoundboardPlaysItsOwnClipsIntoTheChannel)
{
    signIn();
    const Expressions board = Expressions::fromJson(runTask(api.get(routes::guildExpressions("500"))));
    // The number is part of the demo, and the first of the three is the one played below.
    ASSERT_EQ(board.sounds.size(), 3);
    const ServerSound &chime = board.sounds[0];
    EXPECT_EQ(QUrl(chime.url).host(), "127.0.0.1");
    EXPECT_EQ(visit(QUrl(chime.url)), 200);
    const std::optional<QByteArray> wav = dev_sounds::wav(QUrl(chime.url).fileName());
    ASSERT_TRUE(wav);
    EXPECT_TRUE(wav->startsWith("RIFF"));
    // 16-bit mono at 22,050 a second, as long as the sound says.
    EXPECT_EQ(wav->size() - 44, 22050 * 2 * chime.endMs / 1000);
    // The name of the file is compared with the known clips and not used as a path, so this one
    // gives nothing.
    EXPECT_FALSE(dev_sounds::wav(QStringLiteral("../chime.wav")));

    Gateway gateway(api.gateway(), *api.token());
    EXPECT_EQ(ready(gateway).t, "READY");
    runTask(api.post(routes::channelSound("5011", chime.id)));
    runTask(api.deleteResource(routes::channelSounds("5011")));

    // Looks the event up by name instead of by position, as other events may come in between.
    const auto told = [&](const char *name) {
        return std::find_if(events.cbegin(), events.cend(),
                            [&](const GatewayEvent &event) { return event.t == name; });
    };
    // Waits for the later of the two events. Once the stop is there, the play that was asked for
    // before it must be in the list as well.
    ASSERT_TRUE(waitUntil([&] { return told("SOUND_STOP") != events.cend(); }));
    ASSERT_NE(told("SOUND_PLAY"), events.cend());
    const JsonValue play = told("SOUND_PLAY")->d;
    EXPECT_EQ(play["channel_id"].text(), "5011");
    EXPECT_EQ(play["account_id"].text(), session.me()->id);
    EXPECT_EQ(play["url"].text(), chime.url);
    EXPECT_EQ(outcomeOf(api.post(routes::channelSound("5011", "9999"))), Outcome::Refused);
}

} // namespace

} // namespace tarvolin

namespace tarvolin {

namespace {

// The texts are taken by value because the coroutine goes on after the caller's expressions are
// gone, so references to temporaries would dangle at the first wait. The api is a reference and
// has to live until the task is done.
QCoro::Task<QList<PartnerGame>> allGamesOf(Api &api, QString user, QString suggestionId)
{
    Api::Query query{{"id", suggestionId}};
    const JsonValue reply = co_await api.get(routes::partnersGames(), std::move(query));
    QList<PartnerGame> games;
    for (const JsonValue &item : reply["items"].items())
        games.append(PartnerGame::fromJson(item, user));
    co_return games;
}

// The client's partner store on the dev server, its requests made straight through the api.
PartnerHooks devPartnerHooks(Api &api, const QString &user, QHash<QString, std::shared_ptr<GameSearch>> &teams)
{
    PartnerHooks hooks;
    hooks.user = user;
    // The store uses one hook for reading and for acting. Without a body it fetches the document,
    // with one it posts an action, and in both cases the answer is the document. The lambda gives
    // back the task of the api as it is, and the options are moved into it.
    hooks.request = [&api](std::optional<OrderedJsonObject> body) -> QCoro::Task<JsonValue> {
        Api::RequestOptions options{.query = {{"zone", "0"}}};
        if (body)
            options.body = JsonBody(*body);
        return api.request(body ? "POST" : "GET", routes::partners(), std::move(options));
    };
    hooks.team = [&teams](const TeamSnapshot &snapshot) {
        // There is one search for each team id. A later snapshot of the same team goes into the
        // object that is already there, so whoever holds the pointer sees the change. The map
        // belongs to the test and must outlive the store, as the hook only refers to it.
        std::shared_ptr<GameSearch> &search = teams[snapshot.id];
        if (!search)
            search = std::make_shared<GameSearch>(snapshot.roomId, snapshot.gameId, QString(), SearchScope::Server, 2);
        search->receive(snapshot);
        return search;
    };
    hooks.allGames = [&api, user](QString suggestionId) { return allGamesOf(api, user, std::move(suggestionId)); };
    // The next hooks concern parts of the client that do not exist here, so they finish at once.
    // They still have to be coroutines, because the store waits for them.
    hooks.refreshDM = [](std::optional<QString>) -> QCoro::Task<> { co_return; };
    hooks.cards = [](QStringList) -> QCoro::Task<> { co_return; };
    hooks.refreshTeams = []() -> QCoro::Task<> { co_return; };
    hooks.now = [] { return QDateTime::currentDateTime(); };
    return hooks;
}

} // namespace

TEST_F(DevServerTest, ThePartnerServiceServesTheWholeDocumentAndItsActions)
{
    signIn();
    QHash<QString, std::shared_ptr<GameSearch>> teams;
    // The store is made after the map of teams that its hooks refer to, so it is destroyed before
    // it.
    Partners partners(devPartnerHooks(api, session.me()->id, teams));
    int changes = 0;
    QObject::connect(&partners, &Partners::changed, &partners, [&] { ++changes; });
    partners.reload();
    ASSERT_TRUE(waitUntil([&] { return !partners.loading(); }));
    ASSERT_FALSE(partners.failed());
    ASSERT_TRUE(partners.suggestion());
    EXPECT_FALSE(partners.suggestion()->games.isEmpty());
    ASSERT_TRUE(partners.offer());
    EXPECT_EQ(partners.offer()->state, OfferState::Shown);
    EXPECT_FALSE(partners.roomAsks().isEmpty());
    EXPECT_FALSE(partners.myAsks().isEmpty());
    EXPECT_FALSE(partners.saved().isEmpty());
    EXPECT_FALSE(partners.excluded().isEmpty());
    EXPECT_FALSE(partners.profile().windows.isEmpty());
    EXPECT_TRUE(partners.pollDelay());

    // Each action comes back as the new document.
    const QString first = partners.suggestion()->id;
    runTask(partners.decide("skip"));
    // Skipping gives the next suggestion in the same answer, and a different id shows that it is
    // not the old one again.
    EXPECT_NE(partners.suggestion()->id, first);
    partners.settings().reserve = 5;
    partners.save();
    // Saving returns before the server has answered. The wait is for the new version and for the
    // store to be idle, as the value could otherwise be the one just typed in and not the one that
    // the server kept.
    ASSERT_TRUE(waitUntil([&] { return partners.version() == 2 && !partners.busy(); }));
    EXPECT_EQ(partners.settings().reserve, 5);
    EXPECT_TRUE(runTask(partners.saveProfile(partners.profile().copyWith({.message = QString("Evenings")}))));
    EXPECT_EQ(partners.profile().message, "Evenings");
    EXPECT_TRUE(runTask(partners.pause("hour")));
    EXPECT_TRUE(partners.pausedUntil());
    // The paused offer is gone from the document.
    EXPECT_FALSE(partners.offer());
    EXPECT_TRUE(runTask(partners.unpause()));
    EXPECT_FALSE(partners.pausedUntil());
    // The suggestion comes with part of the player's games and the full list has one more. That
    // one is what the store then offers as the further games.
    EXPECT_EQ(runTask(partners.loadAllGames()).size(), partners.suggestion()->games.size() + 1);
    EXPECT_EQ(partners.moreGames().size(), 1);
    EXPECT_EQ(partners.issue(), std::nullopt);

    // The played games read as the ratings store reads them, and take a rating.
    GameFeedback feedback([this] { return api.get(routes::matchInteractions()); },
                          [this](QByteArray method, QString part, OrderedJsonObject body) {
                              Api::RequestOptions options{.body = JsonBody(body)};
                              return api.request(std::move(method), routes::matchInteraction(part), std::move(options));
                          },
                          [] { return QDateTime::currentDateTime(); });
    runTask(feedback.load());
    EXPECT_FALSE(feedback.failed());
    ASSERT_TRUE(feedback.prompt());
    EXPECT_EQ(feedback.open().size(), 3);
    // Rating the game that was asked about must be kept with that game, and the question must not
    // come up again.
    EXPECT_TRUE(runTask(feedback.impression(*feedback.prompt(), "again")));
    EXPECT_EQ(feedback.games()[0].impression, "again");
    EXPECT_FALSE(feedback.prompt());
}

TEST_F(DevServerTest, TheReviewsOfTheSuggestionComeInPagesAndOnesOwnCanBeDeleted)
{
    signIn();
    QHash<QString, std::shared_ptr<GameSearch>> teams;
    Partners partners(devPartnerHooks(api, session.me()->id, teams));
    partners.reload();
    ASSERT_TRUE(waitUntil([&] { return !partners.loading() && partners.suggestion(); }));
    // Copied, because the store replaces its suggestion on the sync at the end, and the numbers
    // from before are still needed then.
    const Suggestion suggestion = *partners.suggestion();
    const PartnerGame game = suggestion.games.first();
    // Two reviews come along with the suggestion while the count gives the total. The second is
    // the account's own, which is what makes it possible to delete it below.
    ASSERT_EQ(game.reviews.size(), 2);
    EXPECT_GT(game.reviewCount, 2);
    EXPECT_TRUE(game.reviews[1].mine);

    ReviewPages pages(api, session.me()->id);
    pages.follow(suggestion.playerId, game);
    // The two that came along are already shown, so the pages only have to bring the others. With
    // a count of 10 there would be 8 left.
    EXPECT_EQ(pages.rest(), game.reviewCount - 2);
    pages.load();
    ASSERT_TRUE(waitUntil([&] { return !pages.loading(); }));
    ASSERT_FALSE(pages.failed());
    EXPECT_TRUE(pages.hasMore());
    // The second page completes the list. The number shown equals the count only if the pages do
    // not bring the first two reviews again.
    pages.load();
    ASSERT_TRUE(waitUntil([&] { return !pages.loading(); }));
    EXPECT_EQ(pages.shown().size(), game.reviewCount);
    EXPECT_FALSE(pages.hasMore());

    runTask(pages.act(QStringLiteral("report"), game.reviews[0].id));
    runTask(pages.act(QStringLiteral("delete"), game.reviews[1].id));
    // A reported review and a deleted one both vanish from what the account sees, so two fewer are
    // shown.
    EXPECT_EQ(pages.shown().size(), game.reviewCount - 2);
    partners.sync();
    // On the server only the deletion lowers the count: reporting hides the review from the
    // account, but the review still exists. After the sync the count is down by one and not by
    // two.
    ASSERT_TRUE(waitUntil([&] { return partners.suggestion()->games.first().reviewCount == game.reviewCount - 1; }));
}

TEST_F(DevServerTest, SomeFriendsShowAPartnerCardAndTheOthersHaveNone)
{
    signIn();
    const QString me = session.me()->id;
    // Throws when there is no card, so the first loop reads its result as a card and the last one
    // passes it to errorOf.
    const auto cardOf = [&](const QString &id) {
        return runTask(api.get(routes::partnersPlayer(), {{"id", id}, {"zone", "180"}}));
    };
    for (const char *id : {"101", "106", "108"}) {
        const Suggestion card = Suggestion::fromJson(cardOf(QString::fromLatin1(id)), me);
        EXPECT_EQ(card.playerId, id);
        ASSERT_FALSE(card.games.isEmpty()) << id;
        for (const PartnerReview &review : card.games.first().reviews)
            EXPECT_NE(review.name, card.name) << "a review of one's own card";
    }
    EXPECT_EQ(Suggestion::fromJson(cardOf("101"), me).name, "Mira");
    for (const char *id : {"102", "113", "999"})
        EXPECT_EQ(errorOf([&] { cardOf(QString::fromLatin1(id)); }), "no_such_player") << id;
}

} // namespace tarvolin
