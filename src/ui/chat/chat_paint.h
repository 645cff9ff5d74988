// What the chat's painted pieces (tiles, cards, the call line, the start block) draw with: the
// text font of a size and weight, and an icon of the set drawn into a box.
#pragma once

#include "design_system/icon.h"
#include "design_system/theme.h"

#include <QFont>
#include <QPainter>
#include <QRect>

namespace tarvolin {

namespace chat_paint {

inline QFont fontOf(int size, int weight = 400, bool italic = false)
{
    QFont font = TarvolinTheme::font({size, 1.35, weight});
    font.setItalic(italic);
    return font;
}

// The icon at the box's width, sharp on the painter's screen.
inline void drawIcon(QPainter *p, const QString &name, const QRect &box, const QColor &colour)
{
    const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    p->drawPixmap(box, TarvolinIcon::pixmap(name, box.width(), colour, ratio));
}

}  // namespace chat_paint

} // namespace tarvolin
