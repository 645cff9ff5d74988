/*
 * A button that paints itself in layers: the ground, the caller's picture, then the border over
 * both. A click only runs `onTap` and never toggles the tile, because nextCheckState() is empty;
 * the choice shows once the owner calls setSelected().
 */
#include "ui/profiles/pick_tile.h"

#include "design_system/theme.h"
#include "design_system/tokens.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvolin {

PickTile::PickTile(const QString &label, bool selected, std::function<void()> onTap, Picture picture,
                   QWidget *parent)
    : QAbstractButton(parent), m_picture(std::move(picture))
{
    setCheckable(true);
    setChecked(selected);
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
}

void PickTile::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, tokens::controlRadius, tokens::controlRadius);
    p.fillPath(shape, underMouse() || isDown() ? palette.hover : palette.surfaceRaised);
    // The clip, and whatever the picture changes on the painter, must be undone before the border
    // is drawn.
    p.save();
    p.setClipPath(shape);
    if (m_picture)
        m_picture(&p, box);
    p.restore();
    const bool selected = isChecked();
    const qreal line = selected ? tokens::thickLine : tokens::thinLine;
    p.setPen(QPen(selected ? palette.accent : (hasFocus() ? palette.focus : palette.border), line));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(line / 2, line / 2, -line / 2, -line / 2), tokens::controlRadius,
                      tokens::controlRadius);
}

} // namespace tarvolin
