/*
 * Drives the gateway client against a fake server on loopback, after checking its reconnect delay
 * function from a table. The fixture joins a backend, a gateway and two listeners that write
 * statuses and events into one log. A test scripts the server's side, waiting for a connection
 * before it says hello or dispatches, then compares the client's frames as exact text and the log
 * as an exact order. Waiting runs the event loop, so client and server make progress in the same
 * process while a test waits.
 */
#include "api/gateway.h"

#include "support/fake_backend.h"
#include "support/named_cases.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWebSocketProtocol>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// The reconnect delay for each count of failed attempts, at both ends of the jitter.
struct DelayCase
{
    const char *name;
    int attempts;
    // Where in the jitter range the delay falls: 0.0 gives half of the full delay, a value just
    // under 1 rounds to the whole of it.
    double r;
    int expectedMs;
};

// The full delay is 1000 ms doubled per failed attempt, capped at 30000, and the result lies
// between half of it and all of it. For 2 attempts and r = 0.5 that is 2000 + 0.5 * 2000 = 3000.
// Five attempts would make 32000, so the cap applies before halving and the low end is 15000. The
// row with 100 attempts guards against doubling past the range of an int.
const DelayCase kDelays[] = {
    {"first_low", 0, 0.0, 500},
    {"first_high", 0, 0.999999, 1000},
    {"second_low", 1, 0.0, 1000},
    {"second_high", 1, 0.999999, 2000},
    {"third_low", 2, 0.0, 2000},
    {"third_middle", 2, 0.5, 3000},
    {"third_high", 2, 0.999999, 4000},
    {"fourth_low", 3, 0.0, 4000},
    {"fourth_high", 3, 0.999999, 8000},
    {"fifth_low", 4, 0.0, 8000},
    {"fifth_high", 4, 0.999999, 16000},
    {"sixth_capped_low", 5, 0.0, 15000},
    {"sixth_capped_high", 5, 0.999999, 30000},
    {"seventh_capped", 6, 0.999999, 30000},
    {"hundredth_capped", 100, 0.0, 15000},
};

class GatewayReconnectDelay : public testing::TestWithParam<DelayCase> {};

TEST_P(GatewayReconnectDelay, DoublesUpToTheCap)
{
    EXPECT_EQ(gatewayReconnectDelay(GetParam().attempts, GetParam().r), GetParam().expectedMs);
}

INSTANTIATE_TEST_SUITE_P(Gateway, GatewayReconnectDelay, testing::ValuesIn(kDelays), CaseName());

// The client's side of the exchange, over the fake backend on loopback.

const QString kToken = QStringLiteral("se\"cret\\");   // escaping must keep it intact
// A raw string, so the backslashes are JSON's own escapes for the quote and backslash in kToken.
// Frames are compared byte for byte: key order and the lack of spaces matter too.
constexpr char kIdentify[] = R"({"op":"identify","d":{"token":"se\"cret\\"}})";
constexpr char kHeartbeat[] = R"({"op":"heartbeat"})";

// The session id goes in unescaped, so pass only ids that need no JSON escapes. With "s1" and 7
// the frame ends in "session_id":"s1","seq":7}}.
QByteArray resumeFrame(const char *sessionId, int seq)
{
    return QByteArray(R"({"op":"resume","d":{"token":"se\"cret\\","session_id":")") + sessionId
           + R"(","seq":)" + QByteArray::number(seq) + "}}";
}

QString nameOf(GatewayStatus status)
{
    switch (status) {
    case GatewayStatus::Connecting:
        return "connecting";
    case GatewayStatus::Ready:
        return "ready";
    case GatewayStatus::Reconnecting:
        return "reconnecting";
    case GatewayStatus::SignedOut:
        return "signedOut";
    }
    // Reached only by a value outside the cases above. With no default label, compilers can warn
    // when a new status is left out.
    return {};
}

// Works on its own copy of the address, keeping host and port and replacing only scheme and path.
QUrl gatewayAddress(QUrl base)
{
    base.setScheme("ws");
    base.setPath("/gateway");
    return base;
}

class GatewayExchange : public testing::Test
{
protected:
    GatewayExchange()
    {
        // Connected before any test body runs, so this listener logs a status before a listener
        // added by a test can react to it.
        QObject::connect(&gateway, &Gateway::statusChanged, &gateway,
                         [this](GatewayStatus status) { log.append(nameOf(status)); });
        QObject::connect(&gateway, &Gateway::event, &gateway, [this](const GatewayEvent &event) {
            log.append("event " + event.t);
            events.append(event);
        });
    }

    FakeGateway &server() { return backend.gateway(); }

    // Opens the gateway and says hello on its first connection; the client identifies.
    void openAndIdentify(int heartbeatMs = 1000)
    {
        gateway.open();
        // A failed ASSERT returns from this helper only; the calling test goes on, already marked
        // as failed.
        ASSERT_TRUE(server().waitForConnections(1));
        server().hello(heartbeatMs);
        // Takes the identify frame, so a test's next nextFrame() sees what the client sends after
        // it.
        ASSERT_EQ(server().nextFrame().text, kIdentify);
    }

    // Returns as soon as the log has at least this many entries, or false after a second. Compare
    // the whole log afterwards to catch extra or misplaced ones.
    bool waitForLog(qsizetype size)
    {
        return QTest::qWaitFor([&] { return log.size() >= size; }, 1000);
    }

    // Must stay above gateway, whose initializer asks it for the address. Members are destroyed in
    // reverse, so the backend also outlives the client connected to it.
    FakeBackend backend;
    QList<int> delaysAsked;   // the failed-attempt count behind each reconnect delay
    // Read at each reconnect, not once at construction, so a test can change it later. One
    // millisecond keeps tests that reconnect short.
    int reconnectMs = 1;
    Gateway gateway{gatewayAddress(backend.baseUrl()), kToken, [this](int attempts) {
                        delaysAsked.append(attempts);
                        return reconnectMs;
                    }};
    QStringList log;   // statuses and events, in the order they reached the listeners
    QList<GatewayEvent> events;
};

TEST_F(GatewayExchange, IdentifiesOnHelloAndBeatsOnePeriodLater)
{
    gateway.open();
    ASSERT_TRUE(server().waitForConnections(1));
    QElapsedTimer sinceHello;
    // Started before hello goes out, so the measured time can't be shorter than what the client
    // waited.
    sinceHello.start();
    server().hello(100);
    EXPECT_EQ(server().nextFrame().text, kIdentify);
    for (int beat = 1; beat <= 2; ++beat) {
        EXPECT_EQ(server().nextFrame().text, kHeartbeat);
        // Timers may fire a little early, never a period early.
        EXPECT_GE(sinceHello.elapsed(), beat * 90);
        // Without this the client would take the connection for dead and close it, as the next
        // test shows.
        server().ack();
    }
    // Connecting is where the gateway starts, so neither opening nor identifying reports a status;
    // that takes READY.
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(gateway.status(), GatewayStatus::Connecting);
    EXPECT_EQ(server().connectionCount(), 1);
}

TEST_F(GatewayExchange, MissedAckClosesAndResumesTheSession)
{
    openAndIdentify(30);
    server().dispatch("READY", R"({"session_id":"s1"})", 1);
    // The resume frame must carry this later number, 7, and not READY's 1.
    server().dispatch("MESSAGE_CREATE", R"({"id":"9"})", 7);
    EXPECT_EQ(server().nextFrame().text, kHeartbeat);   // left unacknowledged
    EXPECT_EQ(server().waitForClose(1), 4000);
    ASSERT_TRUE(server().waitForConnections(2));
    // A long period this time, so that no heartbeat gets in among the frames checked next.
    server().hello(1000);
    EXPECT_EQ(server().nextFrame().text, resumeFrame("s1", 7));
    server().resumed();
    ASSERT_TRUE(waitForLog(5));
    EXPECT_EQ(log, (QStringList{"ready", "event READY", "event MESSAGE_CREATE", "reconnecting",
                                "ready"}));
}

TEST_F(GatewayExchange, PublishesDispatchesInOrder)
{
    openAndIdentify();
    server().dispatch("READY", R"({"session_id":"s1","user":{"id":"1"}})", 3);
    server().dispatch("TYPING_START");   // neither data nor sequence number
    server().dispatch("PRESENCE_UPDATE", R"({"status":"idle"})");
    ASSERT_TRUE(waitForLog(4));
    EXPECT_EQ(log, (QStringList{"ready", "event READY", "event TYPING_START",
                                "event PRESENCE_UPDATE"}));
    EXPECT_EQ(events[0].d["user"]["id"].text(), "1");
    // A dispatch without data still arrives with an empty object, so listeners can look up fields
    // without checking for it first.
    EXPECT_TRUE(events[1].d.isObject());
    EXPECT_EQ(events[1].d.fieldCount(), 0u);
    EXPECT_EQ(events[2].d["status"].text(), "idle");

    // Dispatches without a sequence number leave it where READY put it.
    server().closeWith(1001);
    ASSERT_TRUE(server().waitForConnections(2));
    server().hello(1000);
    EXPECT_EQ(server().nextFrame().text, resumeFrame("s1", 3));
}

// Both ways the server can drop the session make the next hello identify afresh, with the
// sequence number back at 0.
struct ForgetCase
{
    const char *name;
    void (*forget)(FakeGateway &server);
    // Whether forgetting also ends the connection. If not, the next hello comes on the same one.
    bool reconnects;
};

const ForgetCase kForgets[] = {
    {"closed_with_4009", [](FakeGateway &server) { server.closeWith(4009); }, true},
    {"invalid_session", [](FakeGateway &server) { server.invalidSession(); }, false},
};

// WithParamInterface adds only the parameter; TestWithParam would bring in testing::Test a second
// time beside the fixture's.
class GatewayForgetsSession : public GatewayExchange, public testing::WithParamInterface<ForgetCase>
{
};

TEST_P(GatewayForgetsSession, AndIdentifiesNextTime)
{
    openAndIdentify();
    server().dispatch("READY", R"({"session_id":"s1"})", 5);
    ASSERT_TRUE(waitForLog(2));
    GetParam().forget(server());
    // Counts connections so far, for the last wait below: 4009 raises it to 2, so that wait is for
    // a third; an invalid session leaves it at 1, so it is for a second.
    int connection = 1;
    if (GetParam().reconnects) {
        ASSERT_TRUE(server().waitForConnections(++connection));
    } else {
        EXPECT_FALSE(server().waitForConnections(2, 100));
        EXPECT_FALSE(server().closeCode(1));
    }
    server().hello(1000);
    EXPECT_EQ(server().nextFrame().text, kIdentify);

    // Sent without a sequence number, so the 0 in the resume frame below shows that the 5 from the
    // first session is gone.
    server().dispatch("READY", R"({"session_id":"s2"})");
    server().closeWith(1001);
    ASSERT_TRUE(server().waitForConnections(connection + 1));
    server().hello(1000);
    EXPECT_EQ(server().nextFrame().text, resumeFrame("s2", 0));
}

INSTANTIATE_TEST_SUITE_P(Gateway, GatewayForgetsSession, testing::ValuesIn(kForgets), CaseName());

TEST_F(GatewayExchange, SignsOutFor4004AndNeverReconnects)
{
    openAndIdentify();
    server().closeWith(4004);
    ASSERT_TRUE(waitForLog(1));
    EXPECT_FALSE(server().waitForConnections(2, 100));
    EXPECT_EQ(log, QStringList{"signedOut"});
    EXPECT_EQ(gateway.status(), GatewayStatus::SignedOut);
    EXPECT_TRUE(delaysAsked.isEmpty());
}

TEST_F(GatewayExchange, CountsFailedAttemptsUntilReadyOrResumed)
{
    // Refused attempts count as connections, so the first one that opens is the fourth.
    server().refuse(3);
    gateway.open();
    ASSERT_TRUE(server().waitForConnections(4));
    server().hello(1000);
    EXPECT_EQ(server().nextFrame().text, kIdentify);
    server().dispatch("READY", R"({"session_id":"s1"})", 1);
    ASSERT_TRUE(waitForLog(5));
    server().closeWith(1001);

    // Opened, said hello, then failed before "resumed": still a failed attempt.
    ASSERT_TRUE(server().waitForConnections(5));
    server().hello(1000);
    EXPECT_EQ(server().nextFrame().text, resumeFrame("s1", 1));
    server().closeWith(1001);

    ASSERT_TRUE(server().waitForConnections(6));
    server().hello(1000);
    EXPECT_EQ(server().nextFrame().text, resumeFrame("s1", 1));
    server().resumed();
    ASSERT_TRUE(waitForLog(8));
    server().closeWith(1001);
    ASSERT_TRUE(server().waitForConnections(7));

    // The three refusals ask with 0, 1 and 2. READY resets the count, so the next close asks with
    // 0; the one before "resumed" asks with 1; "resumed" resets it again, and the last close asks
    // with 0.
    EXPECT_EQ(delaysAsked, (QList<int>{0, 1, 2, 0, 1, 0}));
    // Only the first eight entries, because the last close reports a status of its own after them.
    EXPECT_EQ(log.mid(0, 8), (QStringList{"reconnecting", "reconnecting", "reconnecting", "ready",
                                          "event READY", "reconnecting", "reconnecting",
                                          "ready"}));
}

TEST_F(GatewayExchange, CloseDuringTheReconnectDelayConnectsNoMore)
{
    reconnectMs = 300;
    openAndIdentify();
    server().closeWith(1001);
    ASSERT_TRUE(waitForLog(1));
    gateway.close();
    // Waits longer than the 300 ms delay, so a reconnect still pending after close() would show
    // up.
    EXPECT_FALSE(server().waitForConnections(2, 500));
    EXPECT_EQ(log, QStringList{"reconnecting"});
}

TEST_F(GatewayExchange, CloseEndsEverythingAtOnce)
{
    // Closing from a listener: the READY event queued behind its status is never delivered.
    QObject::connect(&gateway, &Gateway::statusChanged, &gateway, [this] { gateway.close(); });
    openAndIdentify();
    server().dispatch("READY", R"({"session_id":"s1"})", 1);
    EXPECT_EQ(server().waitForClose(1), 1000);
    EXPECT_FALSE(server().waitForConnections(2, 100));
    EXPECT_EQ(log, QStringList{"ready"});
    // close() is final: opening again makes no new connection.
    gateway.open();
    EXPECT_FALSE(server().waitForConnections(2, 100));
}

TEST_F(GatewayExchange, SendsTypingAndVoiceWhileConnected)
{
    gateway.typing("1");   // not connected yet: dropped
    openAndIdentify();
    gateway.typing("42");
    gateway.voice(true, false);
    // Being first after identify, this frame also shows that the earlier call for "1" was not kept
    // and sent later.
    EXPECT_EQ(server().nextFrame().text, R"({"op":"typing","d":{"channel_id":"42"}})");
    EXPECT_EQ(server().nextFrame().text,
              R"({"op":"voice","d":{"self_mute":true,"self_deaf":false}})");
}

// Frames that do not read are skipped; the connection stays and the next frame is handled.
struct BadFrameCase
{
    const char *name;
    QByteArray frame;
    bool binary = false;
};

// Several rows hold a good hello or dispatch with one thing wrong, such as a binary frame or a
// list around it. If one were acted on, the test would see an extra identify frame or an extra
// event.
const BadFrameCase kBadFrames[] = {
    {"not_json", "hello"},
    {"cut_json", R"({"op":"hello","d":{"heartbeat_ms")"},
    {"binary_hello", R"({"op":"hello","d":{"heartbeat_ms":1000}})", true},
    {"list", R"([{"op":"hello","d":{"heartbeat_ms":1000}}])"},
    {"op_not_text", R"({"op":1})"},
    {"unknown_op", R"({"op":"reboot"})"},
    {"hello_without_period", R"({"op":"hello","d":{}})"},
    {"hello_period_as_text", R"({"op":"hello","d":{"heartbeat_ms":"1000"}})"},
    {"dispatch_without_name", R"({"op":"dispatch","d":{},"s":4})"},
    {"dispatch_data_not_object", R"({"op":"dispatch","t":"READY","d":[1],"s":4})"},
    {"dispatch_seq_not_integer", R"({"op":"dispatch","t":"READY","d":{},"s":"4"})"},
};

class GatewayIgnores : public GatewayExchange, public testing::WithParamInterface<BadFrameCase>
{
};

TEST_P(GatewayIgnores, FramesThatDoNotRead)
{
    gateway.open();
    ASSERT_TRUE(server().waitForConnections(1));
    if (GetParam().binary)
        server().sendBinary(GetParam().frame);
    else
        server().send(GetParam().frame);
    server().hello(1000);
    EXPECT_EQ(server().nextFrame().text, kIdentify);
    // Frames are handled in order, so once this event is logged the bad frame has been dealt with,
    // and the counts below can be trusted to include its effects.
    server().dispatch("PING_TEST", R"({"n":1})");
    ASSERT_TRUE(waitForLog(1));
    EXPECT_EQ(log, QStringList{"event PING_TEST"});
    EXPECT_EQ(server().frames().size(), 1);
    EXPECT_EQ(server().connectionCount(), 1);
    EXPECT_FALSE(server().closeCode(1));
}

INSTANTIATE_TEST_SUITE_P(Gateway, GatewayIgnores, testing::ValuesIn(kBadFrames), CaseName());

// A frame beyond the limit is not taken in: the connection ends with 1009, nothing of it is
// published, and the gateway connects again.
TEST_F(GatewayExchange, RefusesAFrameBeyondTheLimit)
{
    gateway.setFrameLimit(4096);
    openAndIdentify();
    // The padding alone is 5000 bytes, past the limit of 4096 set above.
    server().dispatch("READY", R"({"session_id":"s1","pad":")" + QByteArray(5000, 'x') + R"("})", 1);
    ASSERT_TRUE(server().waitForConnections(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server().closeCode(1).has_value(); }, 1000));
    EXPECT_EQ(server().closeCode(1), QWebSocketProtocol::CloseCodeTooMuchData);
    EXPECT_FALSE(log.contains("event READY"));
    EXPECT_TRUE(log.contains("reconnecting"));
    server().hello(1000);
    // Identifies instead of resuming: the oversized READY was never read, so there is no session
    // "s1" to resume.
    EXPECT_EQ(server().nextFrame().text, kIdentify);
    server().dispatch("READY", R"({"session_id":"s2"})", 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events.isEmpty(); }, 1000));
    EXPECT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].d["session_id"].text(), QStringLiteral("s2"));
}

} // namespace

} // namespace tarvolin
