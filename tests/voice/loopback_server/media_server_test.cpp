// The media server's signal path over real loopback WebSockets: the join answer, participants
// told of each other's joins, tracks and leaves, pings, and refused tickets answered with 401.
#include "voice/loopback_server/media_server.h"

#include "voice/loopback_server/signal.pb.h"
#include "voice/loopback_server/signal_session.h"
#include "voice/loopback_server/webrtc_peer.h"

#include "support/wait_until.h"

#include <QDateTime>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvolin {

namespace {

const AccessKeys kKeys{QStringLiteral("devkey"), QStringLiteral("devsecret")};
const QString kRoom = QStringLiteral("voice:2074");

// The identity doubles as the display name. Passing other keys gives a ticket of the right shape
// that the server refuses.
QString tokenFor(const QString &identity, const AccessKeys &keys = kKeys)
{
    return mintAccessToken(keys, {identity, kRoom, identity}, QDateTime::currentDateTimeUtc(), 600);
}

// The ticket travels in the query, for example /rtc?access_token=x&protocol=15. Another path lets
// the same ticket be tried on the validate endpoint.
QUrl signalUrl(const MediaServer &server, const QString &token, const QString &path = "/rtc")
{
    QUrl url = server.url();
    url.setPath(path);
    url.setQuery(QUrlQuery{{"access_token", token}, {"protocol", "15"}});
    return url;
}

// A signal client that keeps every message the server sent it.
class Client : public QObject
{
public:
    // Connecting starts here but ends later in the event loop, so a test waits for the join answer
    // before it relies on being in the room.
    Client(const MediaServer &server, const QString &token)
    {
        connect(&m_socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &b) {
            media_signal::SignalResponse response;
            // The assertion leaves only this handler. A message that cannot be parsed fails the
            // test and is not kept.
            ASSERT_TRUE(response.ParseFromArray(b.constData(), int(b.size())));
            received.push_back(response);
        });
        // Also relied on when the ticket is refused: the client then never joins, and this flag is
        // what the test waits for.
        connect(&m_socket, &QWebSocket::disconnected, this, [this] { closed = true; });
        m_socket.open(signalUrl(server, token));
    }

    void send(const media_signal::SignalRequest &request)
    {
        const std::string bytes = request.SerializeAsString();
        m_socket.sendBinaryMessage(QByteArray(bytes.data(), qsizetype(bytes.size())));
    }

    // The first message of `kind` from `from` on that `also` accepts, waiting for it for five
    // seconds at most (a loaded machine runs the sanitizer build beside it).
    std::optional<media_signal::SignalResponse>
    waitFor(media_signal::SignalResponse::MessageCase kind, std::size_t from = 0,
            const std::function<bool(const media_signal::SignalResponse &)> &also = {})
    {
        // The search starts again at `from` on every try. Messages are only ever appended, so an
        // index taken from received.size() before an action stays good and leaves out the older
        // messages of the same kind.
        std::optional<media_signal::SignalResponse> found;
        waitUntil([&] {
            for (std::size_t i = from; i < received.size() && !found; ++i) {
                if (received[i].message_case() == kind && (!also || also(received[i])))
                    found = received[i];
            }
            return found.has_value();
        }, 5000);
        return found;
    }

    std::vector<media_signal::SignalResponse> received;
    bool closed = false;

private:
    // Declared last and so destroyed first: a signal sent while it closes still finds `received`
    // and `closed` alive.
    QWebSocket m_socket;
};

using Kind = media_signal::SignalResponse::MessageCase;
using State = media_signal::ParticipantInfo;

// Each test gets a server of its own, so rooms and participants do not carry over. A failed listen
// in SetUp keeps the test body from running.
class MediaServerTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.listen()); }

    MediaServer server{kKeys};
};

TEST_F(MediaServerTest, ListensOnLoopback)
{
    EXPECT_EQ(server.url().host(), QStringLiteral("127.0.0.1"));
    EXPECT_NE(server.url().port(), 0);
}

// The first client's join is awaited before the second connects, which fixes who finds whom in the
// join answer. The first starts alone, so any update it receives is about the second.
TEST_F(MediaServerTest, TheSecondToJoinIsToldOfTheFirstAndTheFirstOfTheSecond)
{
    Client first(server, tokenFor("1001"));
    const auto firstJoin = first.waitFor(Kind::kJoin);
    ASSERT_TRUE(firstJoin);
    EXPECT_EQ(firstJoin->join().room().name(), kRoom.toStdString());
    EXPECT_EQ(firstJoin->join().participant().identity(), "1001");
    EXPECT_EQ(firstJoin->join().other_participants_size(), 0);
    EXPECT_GT(firstJoin->join().ping_interval(), 0);

    Client second(server, tokenFor("1002"));
    const auto secondJoin = second.waitFor(Kind::kJoin);
    ASSERT_TRUE(secondJoin);
    ASSERT_EQ(secondJoin->join().other_participants_size(), 1);
    EXPECT_EQ(secondJoin->join().other_participants(0).identity(), "1001");
    // The same sid shows that both were put into one room and not into two of the same name.
    EXPECT_EQ(secondJoin->join().room().sid(), firstJoin->join().room().sid());

    const auto update = first.waitFor(Kind::kUpdate);
    ASSERT_TRUE(update);
    ASSERT_EQ(update->update().participants_size(), 1);
    EXPECT_EQ(update->update().participants(0).identity(), "1002");
    EXPECT_EQ(update->update().participants(0).state(), State::ACTIVE);
    EXPECT_EQ(server.participants(kRoom), (QStringList{"1001", "1002"}));
}

// A leave by message and a connection that just goes are told alike.
TEST_F(MediaServerTest, ALeaveIsToldToTheOthers)
{
    Client first(server, tokenFor("1001"));
    ASSERT_TRUE(first.waitFor(Kind::kJoin));
    // The same identity joins in both rounds, and the first client stays throughout. The server's
    // list is checked at the end of each round, so the second round starts from a room with only
    // the first in it.
    for (const bool byMessage : {true, false}) {
        auto second = std::make_unique<Client>(server, tokenFor("1002"));
        ASSERT_TRUE(second->waitFor(Kind::kJoin));
        const std::size_t before = first.received.size();
        if (byMessage) {
            media_signal::SignalRequest leave;
            leave.mutable_leave()->set_reason(media_signal::CLIENT_INITIATED);
            second->send(leave);
        } else {
            // Destroying the client drops its socket without a leave message.
            second.reset();
        }
        // The news of the second's join may reach the first after `before` was taken. The test on
        // the state passes over it and waits for the leave.
        const auto update = first.waitFor(Kind::kUpdate, before, [](const auto &message) {
            return message.update().participants(0).state() == State::DISCONNECTED;
        });
        ASSERT_TRUE(update) << (byMessage ? "leave message" : "connection closed");
        EXPECT_EQ(update->update().participants(0).identity(), "1002");
        EXPECT_EQ(server.participants(kRoom), QStringList{"1001"});
    }
}

// Follows one track through its signalling: asked for with a cid, confirmed with a sid, shown to
// the other client, and muted by that sid. No media is sent.
TEST_F(MediaServerTest, APublishedTrackIsConfirmedAndShownToTheOthers)
{
    Client first(server, tokenFor("1001"));
    Client second(server, tokenFor("1002"));
    ASSERT_TRUE(first.waitFor(Kind::kJoin));
    ASSERT_TRUE(second.waitFor(Kind::kJoin));
    const std::size_t before = second.received.size();
    media_signal::SignalRequest add;
    // Each mutable_add_track call returns the same submessage, so the three lines fill in one
    // request.
    add.mutable_add_track()->set_cid("microphone-1");
    add.mutable_add_track()->set_type(media_signal::AUDIO);
    add.mutable_add_track()->set_source(media_signal::MICROPHONE);
    first.send(add);
    const auto published = first.waitFor(Kind::kTrackPublished);
    ASSERT_TRUE(published);
    EXPECT_EQ(published->track_published().cid(), "microphone-1");
    const std::string sid = published->track_published().track().sid();
    EXPECT_FALSE(sid.empty());

    const auto update = second.waitFor(Kind::kUpdate, before);
    ASSERT_TRUE(update);
    ASSERT_EQ(update->update().participants(0).tracks_size(), 1);
    EXPECT_EQ(update->update().participants(0).tracks(0).sid(), sid);
    EXPECT_EQ(update->update().participants(0).tracks(0).source(), media_signal::MICROPHONE);
    EXPECT_FALSE(update->update().participants(0).tracks(0).muted());

    // Counted anew, so the update that announced the track cannot be taken for the one about the
    // mute.
    const std::size_t beforeMute = second.received.size();
    media_signal::SignalRequest mute;
    mute.mutable_mute()->set_sid(sid);
    mute.mutable_mute()->set_muted(true);
    first.send(mute);
    const auto muted = second.waitFor(Kind::kUpdate, beforeMute);
    ASSERT_TRUE(muted);
    EXPECT_TRUE(muted->update().participants(0).tracks(0).muted());
}

// Only the microphone counts as audio, and any other source is asked for as video.
media_signal::SignalRequest addTrack(const std::string &cid, media_signal::TrackSource source)
{
    media_signal::SignalRequest add;
    add.mutable_add_track()->set_cid(cid);
    add.mutable_add_track()->set_type(source == media_signal::MICROPHONE ? media_signal::AUDIO
                                                                         : media_signal::VIDEO);
    add.mutable_add_track()->set_source(source);
    return add;
}

// A publisher offer with a sending audio section per track id and `extra` sections beside.
media_signal::SignalRequest offerOf(const QStringList &sending, int extra = 0)
{
    std::string sdp = "v=0\r\no=- 1 2 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\n";
    // The second word of msid is the track id. The unpublish test passes the cid it asked for, so
    // the section can be matched with that track.
    for (const QString &id : sending)
        sdp += "m=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=sendonly\r\na=msid:stream " + id.toStdString()
               + "\r\n";
    // These sections only receive. They add to the number of sections without naming a track that
    // is sent.
    for (int i = 0; i < extra; ++i)
        sdp += "m=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=recvonly\r\n";
    media_signal::SignalRequest offer;
    offer.mutable_offer()->set_type("offer");
    offer.mutable_offer()->set_sdp(sdp);
    return offer;
}

using Reason = media_signal::RequestResponse;

// The limit is per source: a microphone, a camera and a screen share are all taken, while a second
// microphone is refused each time it is tried.
TEST_F(MediaServerTest, OneTrackOfEachSourceIsTakenAndMoreAreRefused)
{
    Client client(server, tokenFor("1001"));
    ASSERT_TRUE(client.waitFor(Kind::kJoin));
    for (const auto &[cid, source] :
         {std::pair{"mic", media_signal::MICROPHONE}, {"camera", media_signal::CAMERA},
          {"screen", media_signal::SCREEN_SHARE}}) {
        // Every round waits for the same kind of message, so without this count the answer of an
        // earlier round would satisfy it.
        const std::size_t before = client.received.size();
        client.send(addTrack(cid, source));
        ASSERT_TRUE(client.waitFor(Kind::kTrackPublished, before)) << cid;
    }
    for (int i = 0; i < 3; ++i) {
        const std::size_t before = client.received.size();
        client.send(addTrack("mic-again", media_signal::MICROPHONE));
        const auto refused = client.waitFor(Kind::kRequestResponse, before);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->request_response().reason(), Reason::LIMIT_EXCEEDED);
        // The refusal carries the request it answers, so a client can tell which of its tracks was
        // turned down.
        EXPECT_EQ(refused->request_response().add_track().cid(), "mic-again");
    }
    // Every answer so far came; none of them published a fourth track.
    std::size_t published = 0;
    // Each comparison adds one or zero. The count covers everything received, including what came
    // while the refusals were awaited.
    for (const auto &message : client.received)
        published += message.message_case() == Kind::kTrackPublished;
    EXPECT_EQ(published, 3u);
}

// No message says that a track is gone. The server has to see it from a new offer that no longer
// sends a track which an earlier offer did.
TEST_F(MediaServerTest, ATrackItsOffersNoLongerSendIsUnpublishedAndItsSourceFreeAgain)
{
    Client first(server, tokenFor("1001"));
    Client second(server, tokenFor("1002"));
    ASSERT_TRUE(first.waitFor(Kind::kJoin));
    ASSERT_TRUE(second.waitFor(Kind::kJoin));
    first.send(addTrack("screen-1", media_signal::SCREEN_SHARE));
    ASSERT_TRUE(first.waitFor(Kind::kTrackPublished));
    first.send(offerOf({"screen-1"}));
    const std::size_t before = second.received.size();
    // The new offer still has a section, but one that only receives, so the screen share is no
    // longer sent.
    first.send(offerOf({}, 1));
    // An update that still lists the share may arrive after `before`, so only one without tracks
    // is accepted.
    const auto update = second.waitFor(Kind::kUpdate, before, [](const auto &message) {
        return message.update().participants(0).tracks_size() == 0;
    });
    EXPECT_TRUE(update) << "the unpublished share was not told";
    const std::size_t again = first.received.size();
    // The same source is asked for again under a new cid. If the first share still held its place,
    // this would be refused as the second microphone is in the test above.
    first.send(addTrack("screen-2", media_signal::SCREEN_SHARE));
    const auto published = first.waitFor(Kind::kTrackPublished, again);
    ASSERT_TRUE(published);
    EXPECT_EQ(published->track_published().cid(), "screen-2");
}

TEST_F(MediaServerTest, AnOfferOfTooManySectionsIsRefused)
{
    Client client(server, tokenFor("1001"));
    ASSERT_TRUE(client.waitFor(Kind::kJoin));
    client.send(offerOf({}, 200));
    const auto refused = client.waitFor(Kind::kRequestResponse);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->request_response().reason(), Reason::LIMIT_EXCEEDED);
    // Taken, it would have been handed on and answered; a ping's answer is later in line.
    media_signal::SignalRequest ping;
    ping.mutable_ping_req()->set_timestamp(7);
    client.send(ping);
    ASSERT_TRUE(client.waitFor(Kind::kPongResp));
    for (const auto &message : client.received)
        EXPECT_NE(message.message_case(), Kind::kAnswer) << "the offer was answered";
}

TEST_F(MediaServerTest, AMessageOverTheBoundEndsTheConnection)
{
    Client client(server, tokenFor("1001"));
    ASSERT_TRUE(client.waitFor(Kind::kJoin));
    media_signal::SignalRequest huge = offerOf({});
    // The padding alone is as long as the limit, and the rest of the message comes on top, so the
    // whole is over it whatever the encoding adds.
    huge.mutable_offer()->mutable_sdp()->append(std::string(SignalSession::kMaxMessageBytes, 'x'));
    client.send(huge);
    EXPECT_TRUE(waitUntil([&] { return client.closed; }, 5000));
    // The connection ending is not enough: the participant must leave the room's list with it.
    EXPECT_TRUE(waitUntil([&] { return server.participants(kRoom).isEmpty(); }, 5000));
}

// The answer must bring back the number that was sent, so a client can match it to its own clock.
TEST_F(MediaServerTest, APingIsAnsweredWithItsTime)
{
    Client client(server, tokenFor("1001"));
    ASSERT_TRUE(client.waitFor(Kind::kJoin));
    media_signal::SignalRequest ping;
    ping.mutable_ping_req()->set_timestamp(123456);
    client.send(ping);
    const auto pong = client.waitFor(Kind::kPongResp);
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->pong_resp().last_ping_timestamp(), 123456);
}

// The server's status line for a plain GET of `url`.
QByteArray statusOf(const QUrl &url)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(url.port()));
    // Only the path and the query go into the request line, as HTTP expects when asking a server
    // directly. The bytes are written before the connection is up, and the socket holds them until
    // then.
    socket.write("GET " + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)
                 + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray reply;
    waitUntil([&] {
        reply += socket.readAll();
        return reply.contains("\r\n");
    });
    // Cuts the reply at its first line end. When nothing came in time the result is empty and
    // equals no status line.
    return reply.left(reply.indexOf("\r\n"));
}

TEST_F(MediaServerTest, ARefusedTicketIsAnswered401AndJoinsNoOne)
{
    const AccessKeys otherSecret{kKeys.key, QStringLiteral("guess")};
    // Three ways to be wrong: a well-formed ticket signed with another secret, a text that is no
    // ticket, and none at all.
    for (const QString &token : {tokenFor("1001", otherSecret), QStringLiteral("x"), QString()}) {
        Client refused(server, token);
        EXPECT_TRUE(waitUntil([&] { return refused.closed; }));
        EXPECT_TRUE(refused.received.empty());
        // A WebSocket client sees only a closed connection here, so the status is read with plain
        // requests, on both the signal path and the validate path.
        EXPECT_EQ(statusOf(signalUrl(server, token)), "HTTP/1.1 401 Unauthorized");
        EXPECT_EQ(statusOf(signalUrl(server, token, "/rtc/validate")), "HTTP/1.1 401 Unauthorized");
    }
    EXPECT_TRUE(server.participants(kRoom).isEmpty());
    // The counterpart to the refusals: the same request with a good ticket is answered 200, so the
    // 401 above is due to the ticket and not to the path or the form of the request.
    EXPECT_EQ(statusOf(signalUrl(server, tokenFor("1001"), "/rtc/validate")), "HTTP/1.1 200 OK");
}

} // namespace

namespace {

TEST_F(MediaServerTest, ABotIsInTheJoinAnswerWithItsTrack)
{
    server.addBot(kRoom, "2001", "Bot", std::make_shared<BotPhrases>(BotPhrases::tones(1)));
    Client client(server, tokenFor("1001"));
    const auto join = client.waitFor(Kind::kJoin);
    ASSERT_TRUE(join);
    ASSERT_EQ(join->join().other_participants_size(), 1);
    const auto &bot = join->join().other_participants(0);
    EXPECT_EQ(bot.identity(), "2001");
    ASSERT_EQ(bot.tracks_size(), 1);
    EXPECT_EQ(bot.tracks(0).source(), media_signal::MICROPHONE);
    // Bots are shown to clients as participants, but the server's own list of participants leaves
    // them out. The next test reads them through bots().
    EXPECT_TRUE(server.participants(kRoom) == QStringList{"1001"});
}

TEST_F(MediaServerTest, ABotThatGoesIsToldToTheRoomAsALeave)
{
    const auto tones = std::make_shared<BotPhrases>(BotPhrases::tones(1));
    // One bot to remove, one beside it in the same room, and one with the same identity in another
    // room. Together they show that a removal goes by room and identity. All three share one set
    // of phrases.
    server.addBot(kRoom, "2001", "Bot", tones);
    server.addBot(kRoom, "2002", "Other bot", tones);
    server.addBot("voice:9", "2001", "Bot elsewhere", tones);
    Client client(server, tokenFor("1001"));
    ASSERT_TRUE(client.waitFor(Kind::kJoin));
    const std::size_t before = client.received.size();

    server.removeBot(kRoom, "2001");

    const auto update = client.waitFor(Kind::kUpdate, before, [](const auto &message) {
        return message.update().participants(0).state() == State::DISCONNECTED;
    });
    ASSERT_TRUE(update);
    EXPECT_EQ(update->update().participants(0).identity(), "2001");
    EXPECT_EQ(server.bots(kRoom), QStringList{"2002"});
    EXPECT_EQ(server.bots("voice:9"), QStringList{"2001"});
    server.removeBot(kRoom, "2001");   // gone already: nothing
    EXPECT_EQ(server.bots(kRoom), QStringList{"2002"});
}

// Phrases from the synthesizer when it is installed, tones otherwise: never none.
TEST(WebRtcPeer, OffersAndTakesOnlyHostCandidatesOfThisMachine)
{
    // The machine's addresses are passed in and not looked up, so the outcome does not depend on
    // where the test runs.
    const QList<QHostAddress> own{QHostAddress(QStringLiteral("10.0.0.5"))};
    const std::pair<const char *, bool> kLines[] = {
        {"candidate:1 1 UDP 2015363327 127.0.0.1 45617 typ host", true},
        {"candidate:2 1 TCP 1015021823 ::1 9 typ host tcptype active", true},
        {"candidate:3 1 UDP 2015363327 10.0.0.5 45617 typ host", true},
        {"candidate:4 1 UDP 2015363327 192.168.1.5 45617 typ host", false},
        {"candidate:5 1 UDP 1677724415 10.0.0.5 3478 typ srflx raddr 0.0.0.0 rport 0", false},
        {"candidate:6 1 UDP 2015363327 a1b2.local 45617 typ host", false},
        {"not a candidate", false},
    };
    for (const auto &[line, taken] : kLines)
        EXPECT_EQ(isOwnHostCandidate(QString::fromLatin1(line), own), taken) << line;
}

TEST(BotPhrases, ThereIsAlwaysSomethingToSay)
{
    // Holds on either path, as neither the number of clips nor their sound is checked, only that
    // there are some and that they have a sample rate.
    const BotPhrases phrases = BotPhrases::synthesize({"Hello there", "Ready when you are"});
    ASSERT_FALSE(phrases.clips.isEmpty());
    EXPECT_GT(phrases.sampleRate, 0);
    // At two bytes a sample, an eighth of a second takes a quarter of the rate in bytes: at 16000
    // samples a second that is 2000 samples, or 4000 bytes.
    for (const QByteArray &clip : phrases.clips)
        EXPECT_GT(clip.size(), phrases.sampleRate / 4) << "a phrase shorter than an eighth of a second";
}

} // namespace

} // namespace tarvolin
