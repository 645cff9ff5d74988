/*
 * Tests Startup through a real method channel whose host side is played by the fixture, and ends
 * with a short check of Push. A test picks the host's answer, calls read() or set(), and compares
 * the returned state or the exception, and in places the recorded call. Both ends meet on one
 * Messenger under the channel's name, so the handler has to be set before the call, except where a
 * missing handler is the case under test.
 */
#include "state/session/push.h"
#include "state/session/startup.h"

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

// Plays the host's side of the channel: answers every call with `answer` and keeps the calls.
class StartupTest : public testing::Test
{
protected:
    void answerWith(MethodAnswer answer)
    {
        // The answer is captured by value, since the handler outlives this call. The coroutine
        // reads its captures without suspending first.
        m_host.setHandler([this, answer](QString method, ChannelValue arguments) -> QCoro::Task<MethodAnswer> {
            calls.append({method, arguments});
            co_return answer;
        });
    }

    // Declared first because both ends of the channel are built on it, and it has to outlive them.
    Messenger messenger;
    const Startup startup{messenger};
    QList<MethodCall> calls;

private:
    MethodChannel m_host{"tarvolin/startup", messenger};
};

struct ReadCase
{
    const char *name;
    ChannelValue answer;
    LaunchState expected;
};

// What is missing falls back to minimized = true and on = false, each flag on its own: with only
// "on" sent as true, minimized stays true. A null counts as missing, both for a single flag and
// for the whole answer.
const ReadCase kReads[] = {
    {"empty_map", ChannelValue::Map{}, {.minimized = true, .on = false}},
    {"nothing", {}, {.minimized = true, .on = false}},
    {"both", ChannelValue::Map{{"on", true}, {"minimized", false}}, {.minimized = false, .on = true}},
    {"only_on", ChannelValue::Map{{"on", true}}, {.minimized = true, .on = true}},
    {"only_minimized", ChannelValue::Map{{"minimized", false}}, {.minimized = false, .on = false}},
    {"null_values", ChannelValue::Map{{"on", {}}, {"minimized", {}}}, {.minimized = true, .on = false}},
};

class StartupReads : public StartupTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(StartupReads, TakeDefaultsForWhatTheHostLeavesOut)
{
    answerWith(MethodAnswer::success(GetParam().answer));
    EXPECT_EQ(runTask(startup.read()), GetParam().expected);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].method, "get");
    EXPECT_TRUE(calls[0].arguments.isNull());
}

INSTANTIATE_TEST_SUITE_P(Startup, StartupReads, testing::ValuesIn(kReads), CaseName());

TEST_F(StartupTest, SetSendsBothFlagsInOrderAndMirrorsTheHost)
{
    // The host may not grant what was asked: here it keeps launch off.
    answerWith(MethodAnswer::success(ChannelValue::Map{{"on", false}, {"minimized", true}}));
    // The first argument is minimized and the second is on. The host answers the opposite of both,
    // so a set() that merely returned what was asked would fail here.
    EXPECT_EQ(runTask(startup.set(false, true)), (LaunchState{.minimized = true, .on = false}));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].method, "set");
    EXPECT_EQ(calls[0].arguments, ChannelValue(ChannelValue::Map{{"on", true}, {"minimized", false}}));
}

enum class Failure { MissingHandler, NotImplemented, MethodError, CodecError };

struct FailureCase
{
    const char *name;
    std::optional<MethodAnswer> answer;   // none: no handler in the host
    Failure expected;
};

// The last row sends text where a bool is needed. Unlike a null, that is an error and does not
// fall back to the default.
const FailureCase kFailures[] = {
    {"no_handler", std::nullopt, Failure::MissingHandler},
    {"not_implemented", MethodAnswer::notImplemented(), Failure::NotImplemented},
    {"error", MethodAnswer::error("registry", "access denied"), Failure::MethodError},
    {"mistyped_flag", MethodAnswer::success(ChannelValue::Map{{"on", "yes"}}), Failure::CodecError},
};

// Turns the exception into a value the table can hold. No value means the task succeeded; an
// exception of another type passes through to the test.
std::optional<Failure> failureOf(QCoro::Task<LaunchState> task)
{
    try {
        runTask(std::move(task));
    } catch (const MissingHandler &) {
        return Failure::MissingHandler;
    } catch (const NotImplemented &) {
        return Failure::NotImplemented;
    } catch (const MethodError &) {
        return Failure::MethodError;
    } catch (const CodecError &) {
        return Failure::CodecError;
    }
    return std::nullopt;
}

class StartupFailures : public StartupTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(StartupFailures, ReachTheCaller)
{
    // Without an answer no handler is installed, which is itself the first case.
    if (GetParam().answer)
        answerWith(*GetParam().answer);
    EXPECT_EQ(failureOf(startup.read()), GetParam().expected);
    EXPECT_EQ(failureOf(startup.set(true, true)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Startup, StartupFailures, testing::ValuesIn(kFailures), CaseName());

TEST(Push, CompletesAtOnceWithNothingToStop)
{
    bool opened = false;
    QCoro::Task<Push::Stop> started = Push::start(nullptr, [&opened](QString, QString) { opened = true; });
    // Checked before the event loop gets a chance to run, so start() must have finished within the
    // call itself.
    EXPECT_TRUE(started.isReady());
    // The result converts to false: there is no stop function to call.
    EXPECT_FALSE(runTask(std::move(started)));
    EXPECT_FALSE(opened);
}

} // namespace

} // namespace tarvolin
