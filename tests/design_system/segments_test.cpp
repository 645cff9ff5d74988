// The segmented selector: picking by keyboard and pointer, what it shows, how it lays out.
#include "design_system/motion.h"
#include "design_system/segments.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tarvolin {

namespace {

enum class Mode { Off, Push, Voice, Always };

class SegmentsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Applied before each test, so one that switches to the dark theme does not affect the
        // next.
        TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light), false);
        // Lets the tests read pixels and scroll positions right after a change, without waiting
        // for a transition.
        motion::setReduced(true);
    }
    void TearDown() override { motion::setReduced(false); }

    // A settings page's use: every pick is recorded and becomes the new selection.
    std::unique_ptr<Segments<Mode>> make(bool expanded, const QSet<Mode> &selected = {Mode::Off})
    {
        // The order here fixes the indexes passed to option(): 0 Off, 1 Push, 2 Voice, 3 Always.
        // Voice is the disabled one, placed between enabled options so that the keys have
        // something to skip.
        auto segments = std::make_unique<Segments<Mode>>(
            QList<SegmentItem<Mode>>{{Mode::Off, QStringLiteral("Off")},
                                     {Mode::Push, QStringLiteral("Push to talk"), QStringLiteral("mic")},
                                     {Mode::Voice, QStringLiteral("Voice"), {}, false},
                                     {Mode::Always, QStringLiteral("Always")}},
            selected,
            [this](const QSet<Mode> &picked) {
                // Recorded before the selection is applied. setSelected() must not report a pick
                // itself, or this callback would call itself without end and the counts in the
                // tests would be wrong.
                m_picks.append(picked);
                m_segments->setSelected(picked);
            },
            expanded);
        // Does not own the widget: the caller holds the returned pointer and must keep it for as
        // long as option(), pixelOf() or the callback are used. It is set only after construction,
        // so a pick reported by the constructor would find it null.
        m_segments = segments.get();
        segments->show();
        return segments;
    }

    QAbstractButton *option(int index) const
    {
        // The search is recursive, so it also finds options nested inside a scroll area. The
        // indexes rely on the buttons having been created in item order.
        return m_segments->findChildren<QAbstractButton *>().at(index);
    }

    QColor pixelOf(int index, QPoint inOption) const
    {
        // The whole selector is grabbed, not the single option, so that what lies behind a
        // see-through option shows in the pixel. The point therefore has to be mapped to the
        // selector first.
        const QPoint at = option(index)->mapTo(m_segments, inOption);
        return m_segments->grab().toImage().pixelColor(at);
    }

    QList<QSet<Mode>> m_picks;
    Segments<Mode> *m_segments = nullptr;
};

TEST_F(SegmentsTest, ArrowKeysPickTheNextEnabledOptionOnce)
{
    const auto segments = make(false);
    QTest::keyClick(option(0), Qt::Key_Right);
    ASSERT_EQ(m_picks.size(), 1);
    EXPECT_EQ(m_picks.last(), QSet<Mode>{Mode::Push});
    EXPECT_TRUE(option(1)->isChecked());
    EXPECT_FALSE(option(0)->isChecked());

    // The step starts from the option that receives the key.
    QTest::keyClick(option(1), Qt::Key_Right);   // "Voice" is disabled and skipped
    ASSERT_EQ(m_picks.size(), 2);
    EXPECT_EQ(m_picks.last(), QSet<Mode>{Mode::Always});

    QTest::keyClick(option(3), Qt::Key_Right);   // nothing beyond the last
    // Up acts as a step back, like Left, and there is no wrapping round at either end.
    QTest::keyClick(option(0), Qt::Key_Up);      // nothing before the first
    EXPECT_EQ(m_picks.size(), 2);
    // Going back from 3 skips the disabled option 2 as well and lands on 1.
    QTest::keyClick(option(3), Qt::Key_Left);
    EXPECT_EQ(m_picks.last(), QSet<Mode>{Mode::Push});
}

TEST_F(SegmentsTest, SpaceAndEnterPickTheFocusedOptionEvenWhenSelected)
{
    const auto segments = make(true);
    // Off is selected already, yet the pick is still reported, so a caller must accept picks that
    // change nothing.
    QTest::keyClick(option(0), Qt::Key_Space);
    QTest::keyClick(option(3), Qt::Key_Return);
    // The extra parentheses keep the preprocessor from splitting the list at its comma into
    // separate macro arguments.
    EXPECT_EQ(m_picks, (QList<QSet<Mode>>{{Mode::Off}, {Mode::Always}}));
    EXPECT_TRUE(option(3)->isChecked());
}

TEST_F(SegmentsTest, PointerPicksButNotADisabledOption)
{
    const auto segments = make(true);
    QTest::mouseClick(option(2), Qt::LeftButton);
    EXPECT_TRUE(m_picks.isEmpty());
    QTest::mouseClick(option(1), Qt::LeftButton);
    EXPECT_EQ(m_picks, QList<QSet<Mode>>{{Mode::Push}});
}

TEST_F(SegmentsTest, TabMovesBetweenOptionsWithAVisibleFocus)
{
    const TarvolinPalette &p = TarvolinPalette::light();
    const auto segments = make(false);
    // QApplication::focusWidget() is null unless a window of the application is active, so the
    // focus checks below depend on this.
    QApplication::setActiveWindow(segments.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(segments.get()));
    option(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(option(0), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), option(1));
    QTest::keyClick(option(1), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), option(3));   // past the disabled one
    EXPECT_TRUE(m_picks.isEmpty());                      // moving focus picks nothing
    // Column 0 at half height lies on the option's edge, where the focus line is drawn and the
    // rounded corners do not reach. The fill checks in other tests use column 3 to stay inside it.
    EXPECT_EQ(pixelOf(3, {0, option(3)->height() / 2}).rgb(), p.focus.rgb());
    EXPECT_NE(pixelOf(1, {0, option(1)->height() / 2}).rgb(), p.focus.rgb());
}

TEST_F(SegmentsTest, ShowsEverySelectedOption)
{
    const TarvolinPalette &p = TarvolinPalette::light();
    const auto segments = make(true, {Mode::Off, Mode::Always});
    EXPECT_TRUE(option(0)->isChecked());
    EXPECT_FALSE(option(1)->isChecked());
    EXPECT_TRUE(option(3)->isChecked());
    // Reads what assistive tools are told, which has to agree with the checked state of the
    // buttons.
    const auto stateOf = [&](int index) {
        return QAccessible::queryAccessibleInterface(option(index))->state();
    };
    EXPECT_TRUE(stateOf(0).checkable);
    EXPECT_TRUE(stateOf(0).checked);
    EXPECT_FALSE(stateOf(1).checked);
    EXPECT_TRUE(stateOf(2).disabled);
    const auto fillOf = [&](int index) { return pixelOf(index, {3, option(index)->height() / 2}).rgb(); };
    EXPECT_EQ(fillOf(0), p.surfaceRaised.rgb());
    EXPECT_EQ(fillOf(3), p.surfaceRaised.rgb());
    EXPECT_EQ(fillOf(1), p.frame.rgb());
    // Replaces the whole set, so both earlier options lose their fill. Called directly, it passes
    // by the callback.
    segments->setSelected({Mode::Push});
    EXPECT_EQ(fillOf(0), p.frame.rgb());
    EXPECT_EQ(fillOf(1), p.surfaceRaised.rgb());
}

TEST_F(SegmentsTest, HoverFillsOnlyEnabledOptions)
{
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark), false);
    const TarvolinPalette &p = TarvolinPalette::dark();
    const auto segments = make(true);
    const auto hover = [&](int index) {
        // Sending the event by hand makes the hover independent of where the real pointer is.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(option(index), &enter);
        return pixelOf(index, {3, option(index)->height() / 2});
    };
    const QColor hovered = hover(1);
    // The hover colour is laid over the frame at partial strength, and the tolerance of 1 below
    // allows for rounding.
    const QColor expected = mix(p.frame, p.hover, tokens::optionHoverAlpha);
    EXPECT_NEAR(hovered.red(), expected.red(), 1);
    EXPECT_NEAR(hovered.blue(), expected.blue(), 1);
    EXPECT_EQ(hover(2).rgb(), p.frame.rgb());
    // Entering option 2 by hand sent no leave event to option 1, so it would still count as
    // hovered without this one.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(option(1), &leave);
    EXPECT_EQ(pixelOf(1, {3, option(1)->height() / 2}).rgb(), p.frame.rgb());
    EXPECT_TRUE(m_picks.isEmpty());
}

TEST_F(SegmentsTest, SelectionInTheDarkThemeIsAccented)
{
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark), false);
    const TarvolinPalette &p = TarvolinPalette::dark();
    const auto segments = make(true);
    const QColor fill = pixelOf(0, {3, option(0)->height() / 2});
    // In the dark theme the selected fill is the raised surface with 14% of the accent mixed in,
    // while the light theme uses the raised surface alone.
    const QColor expected = mix(p.surfaceRaised, p.accent, 0.14);
    EXPECT_NEAR(fill.red(), expected.red(), 2);
    EXPECT_NEAR(fill.green(), expected.green(), 2);
    EXPECT_NEAR(fill.blue(), expected.blue(), 2);
}

TEST_F(SegmentsTest, ExpandedOptionsShareTheWidthEqually)
{
    const auto segments = make(true);
    segments->resize(420, segments->sizeHint().height());
    // Lets pending layout work finish before the widths are read.
    QApplication::processEvents();
    const int width = option(0)->width();
    // A quarter of 420 is 105, so each option may give up somewhat less than 15 pixels to frame
    // and spacing. The tolerance of 1 below covers widths that do not divide evenly.
    EXPECT_GT(width, 90);
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR(option(i)->width(), width, 1) << i;
}

TEST_F(SegmentsTest, CompactRowScrollsWhenItsPlaceIsNarrower)
{
    const auto segments = make(false);
    const QSize natural = segments->sizeHint();
    auto *scroll = segments->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    segments->resize(natural);
    QApplication::processEvents();
    // At its natural width the row fits exactly, so there is nothing to scroll.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);

    segments->resize(natural.width() / 2, natural.height());
    QApplication::processEvents();
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(option(0)->width(), option(0)->sizeHint().width());   // options keep their size
    // The two steps go from 0 to 1 and, past the disabled option, to 3. Picking the last option
    // must scroll the row to its end, or the new selection would stay out of sight.
    QTest::keyClick(option(0), Qt::Key_Right);
    QTest::keyClick(option(1), Qt::Key_Right);
    EXPECT_EQ(scroll->horizontalScrollBar()->value(), scroll->horizontalScrollBar()->maximum());
}

}  // namespace

} // namespace tarvolin
