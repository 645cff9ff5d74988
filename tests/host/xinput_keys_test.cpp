// The X server's raw key events: a watched key typed into another program's window reaches the
// host, and no other key does. Needs a display; the test run gives it a virtual one.
#include "host/linux/xinput_keys.h"

#include "support/wait_until.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace tarvolin::host {
namespace {

constexpr int kF8 = 119;
constexpr int kF9 = 120;

void type(const char *key)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(key)});
}

// Another program's window, given the keyboard focus.
class OtherWindow
{
public:
    OtherWindow()
    {
        m_program.start(QStringLiteral("xmessage"),
                        {QStringLiteral("-title"), QStringLiteral("keys-elsewhere"), QStringLiteral("elsewhere")});
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                 QStringLiteral("--name"), QStringLiteral("^keys-elsewhere$")});
        search.waitForFinished(5000);
        m_window = QString::fromLatin1(search.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window});
    }
    ~OtherWindow()
    {
        m_program.kill();
        m_program.waitForFinished();
    }

    // The window that has the focus now, as xdotool names windows.
    static QString focused()
    {
        QProcess get;
        get.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
        get.waitForFinished(5000);
        return QString::fromLatin1(get.readAllStandardOutput()).trimmed();
    }

    QString window() const { return m_window; }

private:
    QProcess m_program;
    QString m_window;
};

TEST(XinputKeys, ReportsOnlyTheWatchedKeys)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    const OtherWindow other;
    ASSERT_FALSE(other.window().isEmpty());
    EXPECT_EQ(OtherWindow::focused(), other.window());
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
} // namespace tarvolin::host
