// The pieces the partner views share: the countdown's text and its ticking, the side panel's
// place and the ways it closes, and the secondary text style.
#include "ui/partners/partner_panel.h"
#include "ui/partners/partner_widgets.h"
#include "ui/partners/time_left.h"

#include "design_system/motion.h"
#include "design_system/palette.h"
#include "design_system/theme.h"
#include "l10n/l10n_en.h"
#include "support/async.h"
#include "support/named_cases.h"

#include <QLineEdit>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace tarvolin {

namespace {

// A fixed UTC instant, so the expected texts depend neither on the machine's clock nor on its time
// zone.
const QDateTime kNow(QDate(2026, 5, 1), QTime(12, 0), QTimeZone::utc());

struct LeftCase
{
    const char *name;
    // Offset of the deadline from kNow; a negative value puts the deadline in the past.
    qint64 ms;
    const char *text;
    bool expired;
};

// Milliseconds are cut to whole seconds, never rounded up: 59'900 gives 59. Expiry follows the cut
// value, so 400 ms before the deadline already reads 0:00 and counts as expired. Minutes do not
// roll over into hours: 65 * 60'000 stays 65:00, and 725'000 is 12 * 60 + 5 seconds, so 12:05.
const LeftCase kLeft[] = {
    {"almost_a_minute", 59'900, "0:59", false},
    {"under_a_second", 400, "0:00", true},
    {"passed", -5'000, "0:00", true},
    {"twelve_minutes", 725'000, "12:05", false},
    {"over_an_hour", 65 * 60'000, "65:00", false},
};

class TimeLeftText : public testing::TestWithParam<LeftCase>
{
};

TEST_P(TimeLeftText, CountsWholeSecondsDown)
{
    const auto [text, expired] = TimeLeft::at(kNow.addMSecs(GetParam().ms), kNow);
    EXPECT_EQ(text, GetParam().text);
    EXPECT_EQ(expired, GetParam().expired);
}

INSTANTIATE_TEST_SUITE_P(TimeLeft, TimeLeftText, testing::ValuesIn(kLeft), CaseName());

TEST(TimeLeft, ShowsWhatItsBuilderMakesOfTheTimeAndPaintsItAway)
{
    QDateTime now = kNow;
    // The clock lambda reads now by reference, so the test moves time by assigning to it. 61
    // seconds ahead reads 1:01; once now reaches the deadline, show() asks the clock again and the
    // builder gets expired as true.
    TimeLeft left(kNow.addSecs(61), [](const QString &text, bool expired) {
        return TimeLeft::Look{.text = expired ? QStringLiteral("over") : text};
    }, nullptr, [&] { return now; });
    EXPECT_EQ(left.look().text, "1:01");
    now = kNow.addSecs(61);
    left.show();
    EXPECT_EQ(left.look().text, "over");
    // Nothing of the ticking text reaches accessibility.
    EXPECT_TRUE(left.accessibleName().isEmpty());
}

class PartnerPanelTest : public testing::Test
{
protected:
    PartnerPanelTest()
    {
        // Reduced motion is set outside the fixture's own objects, so the destructor has to switch
        // it back or it would stay on for later tests.
        motion::setReduced(true);
        TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark, u"", 1.0), false);
        window.resize(1000, 640);
        before = new QLineEdit(&window);
        window.show();
        window.activateWindow();
        // The window must be active before the field can really hold the focus, which the closing
        // test later expects to be given back.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus();
    }
    ~PartnerPanelTest() override { motion::setReduced(false); }

    QWidget window;
    QLineEdit *before;
};

TEST_F(PartnerPanelTest, StandsAlongTheRightEdgeAndClosesOnTheBarrierOrEscape)
{
    auto *child = new QLineEdit;
    bool closed = false;
    auto *panel = new PartnerPanel(&window, child);
    QObject::connect(panel, &PartnerPanel::closed, &window, [&] { closed = true; });
    EXPECT_EQ(panel->geometry(), window.rect());
    // The panel is 400 wide and as high as the window: 1000 - 400 = 600 for its left edge. After
    // the resize to 800 the edge is at 400.
    EXPECT_EQ(panel->panel()->geometry(), QRect(600, 0, 400, 640));
    EXPECT_EQ(child->parentWidget(), panel->panel());
    EXPECT_EQ(child->y(), 0);
    EXPECT_EQ(panel->accessibleName(), L10n::of().close());
    window.resize(800, 500);
    EXPECT_EQ(panel->panel()->geometry(), QRect(400, 0, 400, 500));
    // A press on the panel keeps it; one beside it closes it.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(500, 100));
    // Both clicks are sent to the PartnerPanel itself, so it must decide by position. The panel
    // now starts at x 400, which puts 500 on it and 100 beside it.
    EXPECT_FALSE(closed);
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(before->hasFocus());

    closed = false;
    auto *again = new PartnerPanel(&window, new QLineEdit);
    QObject::connect(again, &PartnerPanel::closed, &window, [&] { closed = true; });
    QTest::keyClick(again, Qt::Key_Escape);
    EXPECT_TRUE(closed);
}

TEST_F(PartnerPanelTest, OpeningCompletesOnceThePanelClosed)
{
    bool done = false;
    // The lambda is a named local because its captures live in the closure, not in the coroutine
    // frame; a temporary would be gone when the coroutine resumes.
    auto opened = [&]() -> QCoro::Task<> {
        co_await openPartnerPanel(&window, new QLineEdit);
        done = true;
    };
    QCoro::Task<> running = opened();
    EXPECT_FALSE(done);
    auto *panel = window.findChild<PartnerPanel *>();
    ASSERT_TRUE(panel);
    panel->close();
    EXPECT_TRUE(waitUntil([&] { return done; }));
}

TEST_F(PartnerPanelTest, OpeningCompletesWhenTheWindowTakesThePanelDown)
{
    // A window of its own, so it can be destroyed while the panel is still open.
    auto other = std::make_unique<QWidget>();
    other->resize(800, 600);
    bool done = false;
    auto opened = [&]() -> QCoro::Task<> {
        co_await openPartnerPanel(other.get(), new QLineEdit);
        done = true;
    };
    QCoro::Task<> running = opened();
    ASSERT_TRUE(other->findChild<PartnerPanel *>());
    // The panel goes as a child of the window, without close() being called. The awaiting
    // coroutine must finish all the same, or its caller would wait forever.
    other.reset();
    EXPECT_TRUE(waitUntil([&] { return done; }));
}

TEST(PartnerMeta, IsTheSecondaryThirteenPixelStyle)
{
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light, u"", 1.0), false);
    const TarvolinPalette &palette = TarvolinPalette::light();
    const PartnerTextStyle style = partnerMeta(palette);
    EXPECT_EQ(style.color, palette.textSecondary);
    EXPECT_EQ(style.lineHeight, 18);
    EXPECT_EQ(style.font.pixelSize(), 13);
}

} // namespace

} // namespace tarvolin
