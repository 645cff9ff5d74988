/*
 * Checks that work posted from a foreign thread runs later on the receiver's thread, and is
 * refused once the receiver is gone. The receiver owns a ThreadPost and hands out a Sender, which
 * the foreign thread copies. Posted work waits until the test's thread spins its event loop, and
 * post tells by its result whether the work was taken.
 */
#include "api/thread_post.h"

#include "support/wait_until.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace tarvolin {

namespace {

// Stands for an object that takes a native library's callbacks.
class Receiver : public QObject
{
public:
    ThreadPost::Sender sender() const { return m_post.sender(); }
    std::vector<int> values;
    bool everOffThread = false;

private:
    // Declared last, so it is destroyed before the values that posted work writes to.
    ThreadPost m_post{this};
};

TEST(ThreadPost, WorkRunsInOrderOnTheReceiversThreadAfterThePosterReturned)
{
    Receiver receiver;
    const ThreadPost::Sender sender = receiver.sender();
    std::thread foreign([sender, &receiver] {
        for (int value = 0; value < 100; ++value) {
            // The value is copied into the work; the receiver is touched on its thread only.
            sender.post([value, target = &receiver] {
                target->everOffThread |= QThread::currentThread() != target->thread();
                target->values.push_back(value);
            });
        }
    });
    foreign.join();
    // The join waits for the poster and not for the work: this thread has not spun its event loop
    // yet, so all 100 items are still queued.
    EXPECT_TRUE(receiver.values.empty());
    ASSERT_TRUE(waitUntil([&] { return receiver.values.size() == 100; }));
    EXPECT_FALSE(receiver.everOffThread);
    for (int value = 0; value < 100; ++value)
        EXPECT_EQ(receiver.values[value], value);
}

TEST(ThreadPost, NothingRunsOnceTheReceiverIsGone)
{
    auto ran = std::make_shared<std::atomic<int>>(0);
    auto receiver = std::make_unique<Receiver>();
    const ThreadPost::Sender sender = receiver->sender();
    // Taken but not run, since no event loop turns before the receiver is destroyed; the queued
    // work has to go with it.
    std::thread before([sender, ran] { EXPECT_TRUE(sender.post([ran] { ++*ran; })); });
    before.join();
    receiver.reset();
    bool accepted = true;
    std::thread after([sender, ran, &accepted] { accepted = sender.post([ran] { ++*ran; }); });
    after.join();
    // Gives any leftover work its chance to run, without which the count of 0 would prove little.
    QCoreApplication::processEvents();
    EXPECT_FALSE(accepted);
    EXPECT_EQ(*ran, 0);
}

TEST(ThreadPost, APosterRacingTheReceiversEndStopsCleanly)
{
    auto receiver = std::make_unique<Receiver>();
    const ThreadPost::Sender sender = receiver->sender();
    std::atomic<int> posted = 0;
    std::thread foreign([sender, &posted, target = receiver.get()] {
        // The loop ends when a post is refused, so the join below also depends on the receiver's
        // end being noticed.
        while (sender.post([target] { target->values.push_back(0); }))
            ++posted;
    });
    ASSERT_TRUE(waitUntil([&] { return receiver->values.size() >= 10; }));
    receiver.reset();
    foreign.join();
    QCoreApplication::processEvents();
    EXPECT_GE(posted, 10);
}

}   // namespace

} // namespace tarvolin
