// The X server's raw key events: a watched key typed into the server reaches the host whatever
// has the focus, and no other key does. Needs a display; the test run gives it a virtual one.
#include "host/linux/xinput_keys.h"

#include "support/wait_until.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace tarvolin {
namespace {

constexpr int kF8 = 119;
constexpr int kF9 = 120;

void type(const char *key)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(key)});
}

TEST(XinputKeys, ReportsOnlyTheWatchedKeys)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    std::vector<KeyEvent> events;
    XinputKeys keys([&](const KeyEvent &event) { events.push_back(event); });
    ASSERT_TRUE(keys.watch({kF9}));
    type("F8");
    type("F9");
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 2; }));
    EXPECT_EQ(events[0].vk, kF9);
    EXPECT_TRUE(events[0].down);
    EXPECT_FALSE(events[0].ownWindowInFront);
    EXPECT_EQ(events[1].vk, kF9);
    EXPECT_FALSE(events[1].down);
    type("F8");
    EXPECT_FALSE(waitUntil([&] { return events.size() > 2; }, 200));
}

TEST(XinputKeys, KnowsTheKeysOfTheTable)
{
    EXPECT_EQ(xKeyCodeOf(65), 38u);    // A
    EXPECT_EQ(xKeyCodeOf(kF9), 75u);
    EXPECT_EQ(xKeyCodeOf(163), 105u);  // Right Ctrl
    EXPECT_EQ(xKeyCodeOf(13), 0u);     // Enter: never watched
}

} // namespace
} // namespace tarvolin
