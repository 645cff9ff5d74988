/*
 * Runs messages through an in-process messenger and checks both ends of a named channel: the raw
 * bytes that travel and the value or exception that the caller gets back. A call is encoded,
 * delivered on a later turn of the event loop, answered by the handler registered under the
 * channel's name, and decoded for the caller. Raw handlers stand in for one side where exact bytes
 * matter, and channel objects serve both sides elsewhere. An empty reply means that nobody
 * answered, so the tests treat it differently from a successful answer that carries null.
 */
#include "channels/method_channel.h"

#include <QEventLoop>
#include <QTimer>

#include "support/async.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace tarvolin {

namespace {

// Answers every message on `channel` with `answer` and keeps what it received.
struct RawHost
{
    // The handler captures `this`, so the object must stay at the same address for as long as
    // messages can reach it. It is never unregistered here; the tests declare the host after the
    // messenger and send nothing once the host is gone.
    RawHost(Messenger &messenger, const QString &channel, QByteArray answer)
    {
        messenger.setHandler(channel, [this, answer](QByteArray message) -> QCoro::Task<QByteArray> {
            received.append(message);
            co_return answer;
        });
    }
    QList<QByteArray> received;
};

TEST(Messenger, DeliversOnALaterTurnOfTheEventLoop)
{
    Messenger messenger;
    RawHost host(messenger, "tarvolin/games", "answer");
    QCoro::Task<QByteArray> sent = messenger.send("tarvolin/games", "call");
    EXPECT_TRUE(host.received.isEmpty());   // not from inside send()
    EXPECT_EQ(runTask(std::move(sent)), "answer");
    EXPECT_EQ(host.received, QList<QByteArray>{"call"});
}

TEST(Messenger, AnswersNothingWithoutAHandler)
{
    auto messenger = std::make_unique<Messenger>();
    RawHost host(*messenger, "tarvolin/games", "answer");
    EXPECT_TRUE(runTask(messenger->send("tarvolin/mic", "call")).isEmpty());

    // An empty handler takes the place of the one RawHost registered, and the channel then answers
    // as if it had never had one.
    messenger->setHandler("tarvolin/games", {});
    EXPECT_TRUE(runTask(messenger->send("tarvolin/games", "call")).isEmpty());

    // This handler returns a non-empty reply, so the empty result below shows that the pending
    // call ended without its answer. The task must still finish after the messenger is destroyed,
    // or the caller would wait forever.
    messenger->setHandler("tarvolin/games", [](QByteArray) -> QCoro::Task<QByteArray> { co_return "late"; });
    QCoro::Task<QByteArray> sent = messenger->send("tarvolin/games", "call");
    messenger.reset();   // gone before the call is delivered
    EXPECT_TRUE(runTask(std::move(sent)).isEmpty());
}

TEST(MethodChannel, SendsExactlyTheEncodedCall)
{
    Messenger messenger;
    RawHost host(messenger, "tarvolin/startup", MethodCodec::encodeAnswer(MethodAnswer::success()));
    const MethodChannel channel("tarvolin/startup", messenger);
    runTask(channel.invoke("set", ChannelValue::Map{{"on", true}, {"minimized", false}}));
    // Each text is the tag 05, a four-byte length with the low byte first, and then its bytes, so
    // the nine letters of "minimized" give 09000000. The map is the tag 08 with its count,
    // followed by each key and its value in the order given. The arguments follow the method name
    // directly, with nothing between them.
    const QByteArray expected = QByteArray::fromHex("0503000000" "736574"       // "set"
                                                    "0802000000"                // a map of two
                                                    "05020000006f6e" "02"       // "on": true
                                                    "05090000006d696e696d697a6564" "01");   // "minimized": false
    EXPECT_EQ(host.received, QList<QByteArray>{expected});
}

TEST(MethodChannel, HandlerReceivesTheDecodedCall)
{
    Messenger messenger;
    MethodChannel host("tarvolin/keys", messenger);
    MethodCall received;
    host.setHandler([&received](QString method, ChannelValue arguments) -> QCoro::Task<MethodAnswer> {
        received = {method, arguments};
        co_return MethodAnswer::success(ChannelValue::List{"ok"});
    });
    const MethodChannel app("tarvolin/keys", messenger);
    EXPECT_EQ(runTask(app.invoke("bind", ChannelValue::List{1, "F9"})), ChannelValue(ChannelValue::List{"ok"}));
    EXPECT_EQ(received, (MethodCall{"bind", ChannelValue::List{1, "F9"}}));
}

TEST(MethodChannel, HandlerLeavesWithItsChannel)
{
    Messenger messenger;
    const MethodChannel app("tarvolin/denoise", messenger);
    {
        // The host lives only in this inner block while the caller outlives it. The same call
        // therefore succeeds with a null value before the closing brace and throws after it, which
        // shows that destroying the channel removes its handler.
        MethodChannel host("tarvolin/denoise", messenger);
        host.setHandler([](QString, ChannelValue) -> QCoro::Task<MethodAnswer> { co_return MethodAnswer::success(); });
        EXPECT_TRUE(runTask(app.invoke("configure")).isNull());
    }
    EXPECT_THROW(runTask(app.invoke("configure")), MissingHandler);
}

enum class Outcome { Value, MissingHandler, NotImplemented, MethodError, CodecError };

struct AnswerCase
{
    const char *name;
    std::optional<QByteArray> reply;   // none: no handler on the channel
    Outcome expected;
};

// Having no handler and replying with no bytes lead to the same outcome, because the caller sees
// an empty reply in both cases. The last row is one byte that is not a known answer kind, which
// must surface as a codec error and not as a missing handler.
const AnswerCase kAnswers[] = {
    {"success", MethodCodec::encodeAnswer(MethodAnswer::success(true)), Outcome::Value},
    {"no_handler", std::nullopt, Outcome::MissingHandler},
    {"empty_reply", QByteArray(), Outcome::MissingHandler},
    {"not_implemented", MethodCodec::encodeAnswer(MethodAnswer::notImplemented()), Outcome::NotImplemented},
    {"error", MethodCodec::encodeAnswer(MethodAnswer::error("COM", "busy")), Outcome::MethodError},
    {"garbage", QByteArray("\x07", 1), Outcome::CodecError},
};

// Turns the way a call ends into a value that the table can compare. An exception of any other
// type passes through and fails the test instead of being counted as one of the outcomes.
Outcome outcomeOf(QCoro::Task<ChannelValue> task)
{
    try {
        runTask(std::move(task));
        return Outcome::Value;
    } catch (const MissingHandler &) {
        return Outcome::MissingHandler;
    } catch (const NotImplemented &) {
        return Outcome::NotImplemented;
    } catch (const MethodError &) {
        return Outcome::MethodError;
    } catch (const CodecError &) {
        return Outcome::CodecError;
    }
}

class ChannelAnswers : public testing::TestWithParam<AnswerCase> {};

TEST_P(ChannelAnswers, BecomeOneOutcome)
{
    Messenger messenger;
    std::optional<RawHost> host;
    // The host is built in place inside the optional, since its handler keeps a pointer to it.
    // With no reply in the row, the channel stays without a handler.
    if (GetParam().reply)
        host.emplace(messenger, "tarvolin/mic", *GetParam().reply);
    const MethodChannel channel("tarvolin/mic", messenger);
    EXPECT_EQ(outcomeOf(channel.invoke("report")), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(MethodChannel, ChannelAnswers, testing::ValuesIn(kAnswers), CaseName());

TEST(MethodChannel, ErrorAnswerKeepsItsParts)
{
    Messenger messenger;
    MethodChannel host("tarvolin/mic", messenger);
    host.setHandler([](QString, ChannelValue) -> QCoro::Task<MethodAnswer> {
        co_return MethodAnswer::error("COM", "no endpoint", ChannelValue::Map{{"hr", -2147221164}});
    });
    const MethodChannel app("tarvolin/mic", messenger);
    try {
        runTask(app.invoke("report"));
        ADD_FAILURE() << "no error";
    } catch (const MethodError &error) {
        // The answer carries only the code, the message and the details. The channel and method
        // names are known to the calling side, so they have to be added when the answer is turned
        // into an exception.
        EXPECT_EQ(error.channel(), "tarvolin/mic");
        EXPECT_EQ(error.method(), "report");
        EXPECT_EQ(error.code(), "COM");
        EXPECT_EQ(error.message(), "no endpoint");
        EXPECT_EQ(error.details(), ChannelValue(ChannelValue::Map{{"hr", -2147221164}}));
    }
}

} // namespace

} // namespace tarvolin
