/*
 * Draws a checkable button as a track with a round knob. QAbstractButton keeps the checked state
 * and handles clicks and keys, so the code here only paints that state and repaints after a theme
 * change.
 */
#include "ui/settings/toggle_switch.h"

#include "design_system/theme.h"
#include "ui/common/theme_change.h"
#include "ui/settings/settings_metrics.h"

#include <QPainter>

namespace tarvolin {

using namespace settings_metrics;

ToggleSwitch::ToggleSwitch(bool on, const QString &accessibleName, QWidget *parent)
    : QAbstractButton(parent)
{
    // This must come before setChecked, which QAbstractButton ignores on a button that isn't
    // checkable.
    setCheckable(true);
    setChecked(on);
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize ToggleSwitch::sizeHint() const
{
    return QSize(switchWidth, switchHeight);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // In a taller widget the track is centred vertically, but it stays at the left edge.
    const QRectF track = QRectF(0, (height() - switchHeight) / 2.0, switchWidth, switchHeight);
    const qreal radius = switchHeight / 2.0;
    const bool on = isChecked();
    QColor fill = on ? palette.accent : palette.control;
    if (!isEnabled())
        fill = palette.border;
    p.setPen(on ? Qt::NoPen : QPen(palette.borderStrong, 1));
    p.setBrush(fill);
    // The half-pixel inset puts the one-pixel outline on whole pixels.
    p.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const qreal knob = switchHeight - 2 * switchKnobInset;
    // The knob is 22 - 2 * 3 = 16 across, so it starts at 40 - 3 - 16 = 21 when on and at 3 when
    // off.
    const qreal x = on ? track.right() - switchKnobInset - knob : track.left() + switchKnobInset;
    p.setPen(Qt::NoPen);
    p.setBrush(on ? palette.onAccent : palette.textSecondary);
    p.drawEllipse(QRectF(x, track.top() + switchKnobInset, knob, knob));
    if (hasFocus()) {
        p.setPen(QPen(palette.focus, tokens::thickLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    }
}

void ToggleSwitch::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (isThemeChange(event))
        update();
}

} // namespace tarvolin
