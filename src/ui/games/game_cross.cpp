/*
 * Paints a fixed-size round button by hand: a translucent disc, a second one over it while hovered
 * or pressed, then the centred white icon.
 */
#include "ui/games/game_cross.h"

#include "design_system/icon.h"
#include "ui/common/plain_tooltip.h"

#include <QPainter>

namespace tarvolin {

namespace {

constexpr int kIcon = 20;

} // namespace

GameCross::GameCross(const QString &label, const QString &icon, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon)
{
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(plainToolTip(label));
    setAccessibleName(label);
    // Makes Qt repaint on enter and leave, which paintEvent needs because it reads underMouse().
    setAttribute(Qt::WA_Hover);
}

void GameCross::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 0x8C));
    p.drawEllipse(rect());
    if (underMouse() || isDown()) {
        p.setBrush(QColor(0, 0, 0, 0x40));
        p.drawEllipse(rect());
    }
    // (36 - 20) / 2 leaves 8 px on each side of the icon.
    const QRect icon((width() - kIcon) / 2, (height() - kIcon) / 2, kIcon, kIcon);
    p.drawPixmap(icon, TarvolinIcon::pixmap(m_icon, kIcon, Qt::white, devicePixelRatioF()));
}

} // namespace tarvolin
