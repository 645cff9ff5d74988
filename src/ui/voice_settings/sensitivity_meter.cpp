/*
 * Turns voice levels into coloured stretches and paints them on a rounded track. The free
 * functions decide the stretches as shares of the width, and the widget keeps the last list and
 * repaints when it differs. showLevel() serves the sensitivity setting, while showFills() takes
 * ready-made stretches, as the microphone check uses it.
 */
#include "ui/voice_settings/sensitivity_meter.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/theme_change.h"
#include "ui/voice_settings/voice_settings_metrics.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tarvolin {

using namespace voice_settings_metrics;

// Linear between the two ends: −50 dB lies at 0.5. Clamping keeps every stretch inside the track.
double meterShare(double db)
{
    return std::clamp((db - meterLowestDb) / (meterHighestDb - meterLowestDb), 0.0, 1.0);
}

QList<MeterFill> meterFills(const std::optional<VoiceLevel> &level, double threshold, bool automatic)
{
    if (!level)
        return {};
    const double at = meterShare(level->db);
    if (automatic)
        return {{0.0, at, level->open ? &TarvolinPalette::success : &TarvolinPalette::textMuted}};
    // Manual mode compares the level with the threshold and ignores the gate's own open flag. With
    // a threshold of −50 dB, a level of −30 dB gives amber from 0 to 0.5 and green from 0.5 to
    // 0.7; −60 dB gives amber from 0 to 0.4 alone.
    const double mark = meterShare(threshold);
    QList<MeterFill> fills{{0.0, std::min(at, mark), &TarvolinPalette::warning}};
    if (at > mark)
        fills.append({mark, at, &TarvolinPalette::success});
    return fills;
}

QList<MeterFill> checkFills(double level)
{
    const double at = std::clamp(level, 0.0, 1.0);
    return {{0.0, at, at > checkBarLit ? &TarvolinPalette::success : &TarvolinPalette::textMuted}};
}

SensitivityMeter::SensitivityMeter(int barHeight, QWidget *parent)
    : QWidget(parent), m_barHeight(barHeight)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(L10n::of().microphoneLevel());
}

void SensitivityMeter::showLevel(const std::optional<VoiceLevel> &level, double threshold, bool automatic)
{
    const QString value = level ? L10n::of().levelDb(QString::number(std::lround(level->db))) : QString();
    showFills(meterFills(level, threshold, automatic), value);
}

void SensitivityMeter::showFills(QList<MeterFill> fills, const QString &value)
{
    // Set before the early return, since the text can change while the fills do not: −100 dB and
    // −110 dB both fill nothing.
    setAccessibleDescription(value);
    if (fills == m_fills)
        return;
    m_fills = std::move(fills);
    update();
}

QSize SensitivityMeter::sizeHint() const
{
    return {m_barHeight, m_barHeight};
}

void SensitivityMeter::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, (height() - m_barHeight) / 2.0, width(), m_barHeight);
    QPainterPath ends;
    ends.addRoundedRect(track, m_barHeight / 2.0, m_barHeight / 2.0);
    painter.fillPath(ends, palette.control);
    // The clip gives the square-edged stretches the track's rounded ends.
    painter.setClipPath(ends);
    for (const MeterFill &fill : m_fills) {
        const QRectF stretch(track.left() + fill.from * track.width(), track.top(),
                             (fill.to - fill.from) * track.width(), track.height());
        painter.fillRect(stretch, palette.*fill.colour);
    }
}

void SensitivityMeter::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Fills name palette members, not colours, so a repaint is enough to pick up the new theme.
    if (isThemeChange(event))
        update();
}

} // namespace tarvolin
