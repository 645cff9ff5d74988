// The app's side of the host's microphone channel: what each call sends, how each answer reads,
// and a report the host does not give in time.
#include "voice/host_mic.h"

#include "api/errors.h"

#include "support/async.h"

#include <QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;

// The host's end: every call written down, answered with `answer`, or with `silent` only after
// the client's limit has passed.
class FakeMicChannelHost
{
public:
    explicit FakeMicChannelHost(Messenger &messenger) : m_channel("tarvolin/mic", messenger)
    {
        m_channel.setHandler([this](QString method, ChannelValue arguments) -> QCoro::Task<MethodAnswer> {
            calls << std::pair(method, arguments);
            ++m_answering;
            if (silent) {
                QTimer late;
                late.start(300ms);
                co_await late;
            }
            --m_answering;
            MethodAnswer given = answer;   // a member named in co_return is moved out
            co_return given;
        });
    }
    // A late answer still running ends first: it reads this host.
    ~FakeMicChannelHost() { waitUntil([this] { return m_answering == 0; }); }

    MethodAnswer answer = MethodAnswer::success();
    bool silent = false;
    QList<std::pair<QString, ChannelValue>> calls;

private:
    MethodChannel m_channel;
    int m_answering = 0;
};

class HostMicTest : public testing::Test
{
protected:
    Messenger messenger;
    HostMic mic{messenger, 100ms};
};

TEST_F(HostMicTest, AsksEachQuestionAndReadsTextAnswers)
{
    FakeMicChannelHost host(messenger);
    host.answer = MethodAnswer::success("Built-in Audio");
    EXPECT_EQ(runTask(mic.defaultInput()), "Built-in Audio");
    host.answer = MethodAnswer::success("Allow");
    EXPECT_EQ(runTask(mic.consent()), "Allow");
    host.answer = MethodAnswer::success("Endpoint=usb");
    EXPECT_EQ(runTask(mic.report(QStringLiteral("usb-mic"))), "Endpoint=usb");
    EXPECT_EQ(runTask(mic.report(QString())), "Endpoint=usb");
    ASSERT_EQ(host.calls.size(), 4);
    EXPECT_EQ(host.calls[0], std::pair(QStringLiteral("defaultInput"), ChannelValue()));
    EXPECT_EQ(host.calls[1], std::pair(QStringLiteral("consent"), ChannelValue()));
    EXPECT_EQ(host.calls[2], std::pair(QStringLiteral("report"), ChannelValue("usb-mic")));
    EXPECT_EQ(host.calls[3], std::pair(QStringLiteral("report"), ChannelValue("")));
}

TEST_F(HostMicTest, ANullOrOtherAnswerIsNone)
{
    FakeMicChannelHost host(messenger);
    for (const ChannelValue &value : {ChannelValue(), ChannelValue(true), ChannelValue(3)}) {
        host.answer = MethodAnswer::success(value);
        EXPECT_EQ(runTask(mic.defaultInput()), std::nullopt);
        EXPECT_EQ(runTask(mic.consent()), std::nullopt);
        EXPECT_EQ(runTask(mic.report(QString())), std::nullopt);
    }
}

TEST_F(HostMicTest, AFailingOrMissingHostFailsTheCall)
{
    EXPECT_THROW(runTask(mic.defaultInput()), MissingHandler);
    EXPECT_THROW(runTask(mic.report(QString())), MissingHandler);
    FakeMicChannelHost host(messenger);
    host.answer = MethodAnswer::error("COM", "0x80070005");
    EXPECT_THROW(runTask(mic.consent()), MethodError);
    EXPECT_THROW(runTask(mic.report(QString())), MethodError);
}

TEST_F(HostMicTest, AReportNotGivenInTimeFails)
{
    FakeMicChannelHost host(messenger);
    host.silent = true;
    EXPECT_THROW(runTask(mic.report(QString()), 2000), TimeoutError);
}

} // namespace

} // namespace tarvolin
