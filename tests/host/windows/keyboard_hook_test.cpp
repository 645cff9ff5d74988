// The low-level keyboard hook under wine: installed on its own thread, it sees synthetic input of
// a watched key and nothing of the others.
#include "host/windows/keyboard_hook.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace tarvolin::host {
namespace {

using namespace std::chrono_literals;

// Collects the key events that the hook reports on its own thread and lets the test thread wait
// for them. The test watches F9 alone, sends F8 and F9 with SendInput, and expects just the F9
// press and release. An empty watch list at the end has to take the hook out again.
class Received
{
public:
    void add(const KeyEvent &event)
    {
        const std::lock_guard lock(m_lock);
        m_events.push_back(event);
        m_changed.notify_all();
    }
    std::vector<KeyEvent> waitFor(std::size_t count)
    {
        std::unique_lock lock(m_lock);
        // Events that came before the call count too, since the condition is checked before
        // sleeping. After five seconds this returns whatever has arrived, so the caller must check
        // the size.
        m_changed.wait_for(lock, 5s, [&] { return m_events.size() >= count; });
        return m_events;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<KeyEvent> m_events;
};

void press(WORD vk, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

TEST(KeyboardHook, ReportsAWatchedKeyFromItsOwnThread)
{
    Received received;
    const DWORD testThread = GetCurrentThreadId();
    DWORD hookThread = 0;
    KeyboardHook hook([&](const KeyEvent &event) {
        // Written before add(), whose mutex makes the value visible to the test thread once
        // waitFor() returns.
        hookThread = GetCurrentThreadId();
        received.add(event);
    });
    ASSERT_TRUE(hook.watch({VK_F9}));
    EXPECT_TRUE(hook.isInstalled());
    press(VK_F8, false);   // not watched: never seen
    press(VK_F8, true);
    press(VK_F9, false);
    press(VK_F9, true);
    const std::vector<KeyEvent> events = received.waitFor(2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].vk, VK_F9);
    EXPECT_TRUE(events[0].down);
    EXPECT_EQ(events[1].vk, VK_F9);
    EXPECT_FALSE(events[1].down);
    EXPECT_NE(hookThread, testThread);

    EXPECT_TRUE(hook.watch({}));
    EXPECT_FALSE(hook.isInstalled());
}

} // namespace
} // namespace tarvolin::host
