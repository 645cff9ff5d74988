// SIGTERM and SIGINT arrive on the event loop as one Qt signal, so the program can end in order.
#include "app/quit_signals.h"

#include <QSignalSpy>

#include <csignal>
#include <signal.h>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

class QuitSignalsArrive : public testing::TestWithParam<int>
{
};

TEST_P(QuitSignalsArrive, OnTheEventLoop)
{
    QuitSignals stops;
    QSignalSpy received(&stops, &QuitSignals::received);
    ASSERT_EQ(std::raise(GetParam()), 0);
    EXPECT_TRUE(received.isEmpty());   // nothing runs inside the handler
    ASSERT_TRUE(received.wait(1000));
    EXPECT_EQ(received.takeFirst().value(0).toInt(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(App, QuitSignalsArrive, testing::Values(SIGTERM, SIGINT),
                         [](const auto &row) { return row.param == SIGTERM ? "term" : "int"; });

TEST(QuitSignals, GiveTheSignalsBackWhenGone)
{
    {
        QuitSignals stops;
    }
    struct sigaction now{};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

} // namespace

} // namespace tarvolin
