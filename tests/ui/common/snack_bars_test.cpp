// Snack bars that stay until closed: their action, their dismiss mark, closing by handle while
// on screen or still waiting, and the word each gives when it goes.
#include "ui/common/snack_bars.h"

#include "support/wait_until.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {

class StayingBars : public testing::Test
{
protected:
    StayingBars()
    {
        window.resize(800, 500);
        window.show();
    }

    SnackBars::Bar staying(const char *text)
    {
        const QString name = QString::fromLatin1(text);
        return {.text = name, .duration = 0ms, .action = QStringLiteral("Details"),
                .onAction = [this, name] { said << "action " + name; },
                .onClosed = [this, name] { said << "closed " + name; }};
    }

    QWidget window;
    SnackBars &bars = SnackBars::of(&window);
    QStringList said;
};

TEST_F(StayingBars, StayUntilTheirActionAndHoldTheQueue)
{
    bars.show(staying("notice"));
    bars.show(QStringLiteral("later"), 50ms);
    waitUntil([] { return false; }, 150);
    EXPECT_EQ(bars.shownText(), u"notice");
    EXPECT_EQ(bars.waiting(), 1);
    bars.pressAction();
    EXPECT_EQ(said, (QStringList{"closed notice", "action notice"}));
    EXPECT_EQ(bars.shownText(), u"later");
    ASSERT_TRUE(waitUntil([&] { return bars.shownText().isEmpty(); }));
}

TEST_F(StayingBars, CloseByHandleOnScreenOrWaitingAndOnlyOnce)
{
    const quint64 first = bars.show(staying("first"));
    const quint64 second = bars.show(staying("second"));
    bars.close(second);
    EXPECT_EQ(said, QStringList{"closed second"});
    EXPECT_EQ(bars.waiting(), 0);
    bars.close(first);
    bars.close(first);
    EXPECT_EQ(said, (QStringList{"closed second", "closed first"}));
    EXPECT_TRUE(bars.shownText().isEmpty());
    EXPECT_FALSE(bars.isVisible());
}

TEST_F(StayingBars, TheDismissMarkClosesWithoutTheAction)
{
    bars.show(staying("notice"));
    // The mark sits at the bar's right end, the action before it.
    QTest::mouseClick(&bars, Qt::LeftButton, {}, QPoint(bars.width() - 20, bars.height() / 2));
    EXPECT_EQ(said, QStringList{"closed notice"});
}

TEST_F(StayingBars, TimedBarsLetThePointerThrough)
{
    bars.show(QStringLiteral("saved"), 1s);
    EXPECT_TRUE(bars.testAttribute(Qt::WA_TransparentForMouseEvents));
    bars.close(bars.show(staying("notice")));
    bars.close(1);
    bars.show(staying("notice"));
    ASSERT_EQ(bars.shownText(), u"notice");
    EXPECT_FALSE(bars.testAttribute(Qt::WA_TransparentForMouseEvents));
}

// A bar as wide as its text shows the whole text, however the text's width rounds.
TEST_F(StayingBars, ShowTheirWholeTextWhenTheWindowHasRoom)
{
    window.resize(1280, 500);
    const QStringList texts{QStringLiteral("Mode: push to talk"), QStringLiteral("Mode: voice activity"),
                            QStringLiteral("Режим: нажми и говори"), QStringLiteral("Режим: голосовая активность")};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        for (const QString &icon : {QString(), QStringLiteral("keyboard")}) {
            const quint64 shown = bars.show({.text = text, .duration = 1s, .icon = icon});
            ASSERT_EQ(bars.shownText(), text);
            EXPECT_EQ(bars.shownLine(), text);
            bars.close(shown);
        }
    }
    // Without the room the text is cut.
    window.resize(200, 500);
    bars.show({.text = QStringLiteral("Mode: voice activity, and a good deal more"), .duration = 1s});
    EXPECT_TRUE(bars.shownLine().endsWith(u'…'));
}

} // namespace

} // namespace tarvolin
