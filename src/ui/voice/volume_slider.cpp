/*
 * Converts between whole slider steps and volume factors and reports each step passed. A change of
 * the QSlider leads to moved(), which walks the remembered step to the new position, renewing
 * value and caption and calling the callback on the way. The popup puts one such slider in a
 * window of its own, which is sized, fitted to the screen, shown and then given the focus, in that
 * order.
 */
#include "ui/voice/volume_slider.h"

#include "ui/voice/voice_metrics.h"
#include "ui/voice/voice_palette.h"
#include "ui/common/plain_tooltip.h"

#include "design_system/compositing.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvolin {

namespace {
using namespace voice_metrics;
constexpr int kStepsPerUnit = sliderSteps / 2;   // 20 steps make a factor of 1
} // namespace

// Step 17 gives 17 / 20 = 0.85. The cast matters: whole-number division would give 0 for it.
double VolumeSlider::factorOf(int step)
{
    return std::clamp(step, 0, sliderSteps) / double(kStepsPerUnit);
}

// The factor is clamped before it is scaled, then rounded: 0.87 * 20 = 17.4 lands on step 17.
int VolumeSlider::stepOf(double factor)
{
    return int(std::lround(std::clamp(factor, 0.0, volumeMax) * kStepsPerUnit));
}

// The value keeps the factor it was given, unrounded: 0.87 reads as 87 % with the handle on step
// 17 until the first move. m_step is computed from m_value, so m_value must stay declared before
// it.
VolumeSlider::VolumeSlider(double value, OnChanged onChanged, int width, QWidget *parent)
    : QWidget(parent), m_value(std::clamp(value, 0.0, volumeMax)), m_onChanged(std::move(onChanged)),
      m_caption(new QLabel(this)), m_slider(new QSlider(Qt::Horizontal, this)), m_step(stepOf(m_value))
{
    m_caption->setFont(TarvolinTheme::font(sliderCaption));
    m_caption->setTextFormat(Qt::PlainText);
    m_slider->setRange(0, sliderSteps);
    m_slider->setPageStep(1);
    m_slider->setSingleStep(1);
    m_slider->setFixedWidth(width);
    m_slider->setValue(m_step);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_caption);
    layout->addWidget(m_slider);
    refreshCaption();
    // Connected after setValue(), so the opening position is not reported as a change.
    connect(m_slider, &QSlider::valueChanged, this, &VolumeSlider::moved);
}

void VolumeSlider::moved(int step)
{
    // A drag that jumps several steps at once still passes each of them.
    const int direction = step > m_step ? 1 : -1;
    // From step 17 to 20 the callback gets 0.9, 0.95 and 1.0 in turn.
    while (m_step != step) {
        m_step += direction;
        m_value = factorOf(m_step);
        refreshCaption();
        if (m_onChanged)
            m_onChanged(m_value);
    }
    // The tooltip appears only while the handle is held down; a change by key shows in the caption
    // alone.
    if (m_slider->isSliderDown()) {
        const QString shown = QString::number(qRound(m_value * 100)) + u'%';
        QToolTip::showText(m_slider->mapToGlobal(QPoint(m_slider->width() * m_step / sliderSteps, 0)), plainToolTip(shown),
                           m_slider);
    }
}

void VolumeSlider::refreshCaption()
{
    const QString percent = QString::number(qRound(m_value * 100));
    m_caption->setText(L10n::of().volumeCaption(percent));
    m_slider->setAccessibleName(m_caption->text());
}

VolumePopup::VolumePopup(QWidget *context, double value, VolumeSlider::OnChanged onChanged)
    : QFrame(context, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_slider(new VolumeSlider(value, std::move(onChanged), sliderWidth, this))
{
    // The popup frees itself on closing, so the pointer from open() is good only until then.
    setAttribute(Qt::WA_DeleteOnClose);
    m_seeThrough = Compositing::seeThrough(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(volumeItemSide, volumeItemTop, volumeItemSide, volumeItemBottom);
    layout->addWidget(m_slider);
}

VolumePopup *VolumePopup::open(QWidget *context, QPoint position, double value, VolumeSlider::OnChanged onChanged)
{
    auto *popup = new VolumePopup(context, value, std::move(onChanged));
    // The size must be known before the popup can be fitted to the screen.
    popup->adjustSize();
    QRect place(position, popup->size());
    if (const QScreen *screen = context ? context->screen() : nullptr) {
        const QRect area = screen->availableGeometry();
        // Right and bottom are fitted first, left and top last, so a popup larger than the screen
        // keeps its top left corner visible. On an area from 0 to 1919, a popup 252 wide at 1800
        // would end at 2051 and moves to 1668.
        place.moveRight(std::min(place.right(), area.right()));
        place.moveBottom(std::min(place.bottom(), area.bottom()));
        place.moveLeft(std::max(place.left(), area.left()));
        place.moveTop(std::max(place.top(), area.top()));
    }
    popup->move(place.topLeft());
    popup->show();
    // With the focus on the slider the arrow keys work at once.
    popup->m_slider->slider()->setFocus();
    return popup;
}

void VolumePopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const TarvolinPalette &palette = voicePaletteOf(this);
    // Without a see-through window the corners cannot show what lies behind, so the box is drawn
    // square.
    paintBox(painter, rect(), m_seeThrough ? tokens::panelRadius : 0, palette.surface, palette.borderStrong);
}

} // namespace tarvolin

namespace tarvolin {

void VolumePopup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace tarvolin
