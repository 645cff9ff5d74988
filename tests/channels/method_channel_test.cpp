#include "channels/method_channel.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Runs `task` on the event loop for at most a second; gives its result or rethrows its failure.
template<typename T>
T run(QCoro::Task<T> task)
{
    struct State
    {
        std::optional<T> value;
        std::exception_ptr failure;
        bool done = false;
        QEventLoop loop;
    };
    auto state = std::make_shared<State>();
    [](QCoro::Task<T> task, std::shared_ptr<State> state) -> QCoro::Task<> {
        try {
            state->value = co_await std::move(task);
        } catch (...) {
            state->failure = std::current_exception();
        }
        state->done = true;
        state->loop.quit();
    }(std::move(task), state);
    if (!state->done) {
        QTimer::singleShot(1000, &state->loop, &QEventLoop::quit);
        state->loop.exec();
    }
    if (!state->done)
        throw std::runtime_error("the task did not finish within a second");
    if (state->failure)
        std::rethrow_exception(state->failure);
    return std::move(*state->value);
}

// Answers every message on `channel` with `answer` and keeps what it received.
struct RawHost
{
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
    EXPECT_EQ(run(std::move(sent)), "answer");
    EXPECT_EQ(host.received, QList<QByteArray>{"call"});
}

TEST(Messenger, AnswersNothingWithoutAHandler)
{
    auto messenger = std::make_unique<Messenger>();
    RawHost host(*messenger, "tarvolin/games", "answer");
    EXPECT_TRUE(run(messenger->send("tarvolin/mic", "call")).isEmpty());

    messenger->setHandler("tarvolin/games", {});
    EXPECT_TRUE(run(messenger->send("tarvolin/games", "call")).isEmpty());

    messenger->setHandler("tarvolin/games", [](QByteArray) -> QCoro::Task<QByteArray> { co_return "late"; });
    QCoro::Task<QByteArray> sent = messenger->send("tarvolin/games", "call");
    messenger.reset();   // gone before the call is delivered
    EXPECT_TRUE(run(std::move(sent)).isEmpty());
}

TEST(MethodChannel, SendsExactlyTheEncodedCall)
{
    Messenger messenger;
    RawHost host(messenger, "tarvolin/startup", MethodCodec::encodeAnswer(MethodAnswer::success()));
    const MethodChannel channel("tarvolin/startup", messenger);
    run(channel.invoke("set", ChannelValue::Map{{"on", true}, {"minimized", false}}));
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
    EXPECT_EQ(run(app.invoke("bind", ChannelValue::List{1, "F9"})), ChannelValue(ChannelValue::List{"ok"}));
    EXPECT_EQ(received, (MethodCall{"bind", ChannelValue::List{1, "F9"}}));
}

TEST(MethodChannel, HandlerLeavesWithItsChannel)
{
    Messenger messenger;
    const MethodChannel app("tarvolin/denoise", messenger);
    {
        MethodChannel host("tarvolin/denoise", messenger);
        host.setHandler([](QString, ChannelValue) -> QCoro::Task<MethodAnswer> { co_return MethodAnswer::success(); });
        EXPECT_TRUE(run(app.invoke("configure")).isNull());
    }
    EXPECT_THROW(run(app.invoke("configure")), MissingHandler);
}

enum class Outcome { Value, MissingHandler, NotImplemented, MethodError, CodecError };

struct AnswerCase
{
    const char *name;
    std::optional<QByteArray> reply;   // none: no handler on the channel
    Outcome expected;
};

const AnswerCase kAnswers[] = {
    {"success", MethodCodec::encodeAnswer(MethodAnswer::success(true)), Outcome::Value},
    {"no_handler", std::nullopt, Outcome::MissingHandler},
    {"empty_reply", QByteArray(), Outcome::MissingHandler},
    {"not_implemented", MethodCodec::encodeAnswer(MethodAnswer::notImplemented()), Outcome::NotImplemented},
    {"error", MethodCodec::encodeAnswer(MethodAnswer::error("COM", "busy")), Outcome::MethodError},
    {"garbage", QByteArray("\x07", 1), Outcome::CodecError},
};

Outcome outcomeOf(QCoro::Task<ChannelValue> task)
{
    try {
        run(std::move(task));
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
    if (GetParam().reply)
        host.emplace(messenger, "tarvolin/mic", *GetParam().reply);
    const MethodChannel channel("tarvolin/mic", messenger);
    EXPECT_EQ(outcomeOf(channel.invoke("report")), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(MethodChannel, ChannelAnswers, testing::ValuesIn(kAnswers),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MethodChannel, ErrorAnswerKeepsItsParts)
{
    Messenger messenger;
    MethodChannel host("tarvolin/mic", messenger);
    host.setHandler([](QString, ChannelValue) -> QCoro::Task<MethodAnswer> {
        co_return MethodAnswer::error("COM", "no endpoint", ChannelValue::Map{{"hr", -2147221164}});
    });
    const MethodChannel app("tarvolin/mic", messenger);
    try {
        run(app.invoke("report"));
        ADD_FAILURE() << "no error";
    } catch (const MethodError &error) {
        EXPECT_EQ(error.channel(), "tarvolin/mic");
        EXPECT_EQ(error.method(), "report");
        EXPECT_EQ(error.code(), "COM");
        EXPECT_EQ(error.message(), "no endpoint");
        EXPECT_EQ(error.details(), ChannelValue(ChannelValue::Map{{"hr", -2147221164}}));
    }
}

} // namespace
