// The sound players' thread: work runs there in the order posted, and a piece of work that does
// not come back makes it stuck, as a player torn down after its sound server went away can.
#include "app/sound_thread.h"

#include "support/wait_until.h"

#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace tarvolin {

namespace {

// What the tests wait for changes on another thread or with time alone: the loop looks often.
class SoundThreadTest : public testing::Test
{
protected:
    SoundThreadTest()
    {
        m_look.setInterval(5);
        m_look.start();
    }

private:
    QTimer m_look;
};

TEST_F(SoundThreadTest, RunsTheWorkInOrderOffTheCallersThread)
{
    SoundThread home;
    std::mutex lock;
    std::vector<int> done;
    std::atomic<bool> elsewhere = true;
    QThread *const caller = QThread::currentThread();
    for (int piece = 0; piece < 5; ++piece) {
        home.post([&, piece] {
            elsewhere = elsewhere && QThread::currentThread() != caller;
            const std::lock_guard guard(lock);
            done.push_back(piece);
        });
    }
    ASSERT_TRUE(waitUntil([&] {
        const std::lock_guard guard(lock);
        return done.size() == 5;
    }));
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(elsewhere);
    EXPECT_FALSE(home.stuck());
}

TEST_F(SoundThreadTest, WorkThatDoesNotComeBackMakesItStuckUntilItDoes)
{
    SoundThread home(std::chrono::milliseconds(20));
    std::atomic<bool> released = false;
    home.post([&] {
        while (!released) {
            QThread::msleep(1);
        }
    });
    EXPECT_TRUE(waitUntil([&] { return home.stuck(); }));
    released = true;
    EXPECT_TRUE(waitUntil([&] { return !home.stuck(); }));
}

} // namespace

} // namespace tarvolin
