// The volume slider: where it opens, its caption in both languages, one call per 5 % step passed,
// and a person's stored volume kept or dropped through the engine.
#include "ui/voice/volume_slider.h"

#include "voice/voice_fixture.h"

#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "support/named_cases.h"

#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

namespace tarvolin {

namespace {

// Tests the slider alone first and then wired to the voice engine. Positions count steps of 5 %,
// so 20 stands for the factor 1.0 and 40 for the top, 2.0. The step tests collect what the
// callback hands on in a list, while the stored tests let it write through the engine and read the
// outcome back from the preferences.
struct OpeningCase {
    const char *name;
    double stored;
    int position;
    const char *caption;
};

// The between_steps row shows that opening does not snap the factor: 0.52 is 10.4 steps, so the
// handle rests at 10, yet the caption still says 52 % and not 50 %.
const OpeningCase kOpenings[] = {
    {"as_received", 1.0, 20, "Volume: 100%"},
    {"silent", 0.0, 0, "Volume: 0%"},
    {"above_the_top", 3.5, 40, "Volume: 200%"},
    {"below_zero", -0.4, 0, "Volume: 0%"},
    {"between_steps", 0.52, 10, "Volume: 52%"},
    {"top", 2.0, 40, "Volume: 200%"},
};

class VolumeOpening : public testing::TestWithParam<OpeningCase> {};

TEST_P(VolumeOpening, HoldsTheStoredFactorBetweenNoneAndTwice)
{
    const OpeningCase &row = GetParam();
    // The callback is empty, so a slider must open without one.
    VolumeSlider volume(row.stored, {});
    EXPECT_EQ(volume.slider()->value(), row.position);
    EXPECT_EQ(volume.caption()->text(), row.caption);
    EXPECT_GE(volume.value(), 0.0);
    EXPECT_LE(volume.value(), 2.0);
}

INSTANTIATE_TEST_SUITE_P(Volume, VolumeOpening, testing::ValuesIn(kOpenings), CaseName());

TEST(VolumeSliders, OneStepDownHandsOnNinetyFivePercent)
{
    QList<double> seen;
    // The list is declared before the slider, so it outlives the callback that refers to it.
    VolumeSlider volume(1.0, [&](double value) { seen << value; });
    EXPECT_EQ(volume.slider()->width(), 220);
    volume.slider()->setFocus();
    // One key press moves from 20 to 19, and 19 / 20 = 0.95.
    QTest::keyClick(volume.slider(), Qt::Key_Left);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_DOUBLE_EQ(seen.first(), 0.95);
    EXPECT_EQ(volume.caption()->text(), "Volume: 95%");
}

TEST(VolumeSliders, ADragCallsOncePerStepPassed)
{
    QList<double> seen;
    VolumeSlider volume(1.0, [&](double value) { seen << value; });
    // Shown before measuring, so the slider has its laid-out size when the style is asked for the
    // handle and groove.
    volume.show();
    QSlider *slider = volume.slider();
    // QSlider's own option filler is protected, and initFrom() sets just the general widget state,
    // so range and position are copied by hand.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->value();
    option.sliderValue = slider->value();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const QRect groove = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    // Gives the x of the handle's centre at a step. The handle's left edge travels the groove less
    // one handle width: a groove of 220 from 0 with a handle of 20 leaves 200, so step 30 lies at
    // 10 + 150 = 160.
    const auto xOf = [&](int step) {
        const int span = groove.width() - handle.width();
        return groove.left() + handle.width() / 2 + QStyle::sliderPositionFromValue(0, 40, step, span);
    };
    const int y = handle.center().y();
    // The press has to land on the handle, as pressing the groove beside it would not start this
    // drag.
    QTest::mousePress(slider, Qt::LeftButton, {}, handle.center());
    // One move far along passes ten steps at once.
    QMouseEvent move(QEvent::MouseMove, QPointF(xOf(30) + (handle.center().x() - xOf(20)), y),
                     slider->mapToGlobal(QPointF(xOf(30), y)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &move);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(xOf(30), y));
    // Near 150 %, whatever the style rounds the last pixel to.
    const int reached = slider->value();
    ASSERT_GE(reached, 28);
    ASSERT_EQ(seen.size(), reached - 20);
    // The first value is 21 / 20 = 1.05. Values must come in rising order with no step left out,
    // though a single event covered them.
    for (int step = 0; step < seen.size(); ++step)
        EXPECT_DOUBLE_EQ(seen.at(step), (21 + step) / 20.0) << step;
    EXPECT_EQ(volume.caption()->text(), QStringLiteral("Volume: %1%").arg(reached * 5));
}

TEST(VolumeSliders, TheCaptionIsInTheLanguageInForce)
{
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    VolumeSlider volume(0.5, {});
    EXPECT_EQ(volume.caption()->text(), "Громкость: 50%");
    // The language object is shared by the process, so the locale is cleared again for later tests
    // that expect English.
    ActiveLanguage::instance().setStoredLocale({});
}

class StoredVolumes : public VoiceFixture {};

TEST_F(StoredVolumes, AStepBackToOneHundredDropsThePersonsEntry)
{
    voice.setVolume(QStringLiteral("7"), 0.95);
    ASSERT_TRUE(preferences.volumes().contains("7"));
    VolumeSlider volume(preferences.volumeOf(QStringLiteral("7")),
                        [this](double value) { voice.setVolume(QStringLiteral("7"), value); });
    volume.slider()->setFocus();
    QTest::keyClick(volume.slider(), Qt::Key_Right);
    // The step from 19 to 20 gives 1.0, the default, so the entry is removed, not stored as 1.0.
    EXPECT_FALSE(preferences.volumes().contains("7"));
    EXPECT_DOUBLE_EQ(preferences.volumeOf(QStringLiteral("7")), 1.0);
    QTest::keyClick(volume.slider(), Qt::Key_Right);
    EXPECT_DOUBLE_EQ(preferences.volumes().value("7"), 1.05);
}

TEST_F(StoredVolumes, ThePopupOpensAtTheStoredValueAndClosesOnEscape)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    voice.setVolume(QStringLiteral("7"), 1.5);
    // The guarded pointer turns null when the popup is destroyed, which is how the end of the test
    // sees it close.
    QPointer<VolumePopup> popup = VolumePopup::open(&window, window.mapToGlobal(QPoint(10, 10)),
                                                    preferences.volumeOf(QStringLiteral("7")), {});
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->volume()->caption()->text(), "Volume: 150%");
    QTest::keyClick(popup->volume()->slider(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return popup.isNull(); }));
}

} // namespace

} // namespace tarvolin
