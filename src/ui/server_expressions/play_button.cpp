/*
 * A round, checkable button whose checked state means "playing". A click runs the action but
 * leaves that state alone, since nextCheckState() does nothing; the owner reports the change
 * through setPlaying(), and paintEvent() picks the colours and the icon from it.
 */
#include "ui/server_expressions/play_button.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "ui/common/plain_tooltip.h"
#include "ui/server_expressions/server_expressions_metrics.h"

#include <QPainter>

namespace tarvolin {

using namespace server_expressions_metrics;

PlayButton::PlayButton(bool playing, const QString &label, std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setChecked(playing);
    setToolTip(plainToolTip(label));
    setAccessibleName(label);
    setFixedSize(playButton, playButton);
    setCursor(Qt::PointingHandCursor);
    // Read before the connection below moves `action` away; afterwards it could no longer tell
    // whether there was one.
    setEnabled(bool(action));
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void PlayButton::setPlaying(bool playing)
{
    setChecked(playing);
}

QSize PlayButton::sizeHint() const
{
    return {playButton, playButton};
}

void PlayButton::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = playing();
    p.setPen(QPen(hasFocus() ? palette.focus : (on ? palette.accent : palette.border), tokens::thinLine));
    p.setBrush(on ? palette.accentSoft : (underMouse() ? palette.hover : palette.control));
    // Half a pixel in on each side keeps the outline inside the widget: a side of 32 gives a
    // circle from 0.5 to 31.5.
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const QColor colour = !isEnabled() ? palette.textDisabled : (on ? palette.onAccentSoft : palette.text);
    const QRect icon((width() - playIcon) / 2, (height() - playIcon) / 2, playIcon, playIcon);
    TarvolinIcon::icon(on ? QStringLiteral("stop") : QStringLiteral("play"), colour).paint(&p, icon);
}

} // namespace tarvolin
