// What the chat's painted pieces (tiles, cards, the call line, the start block) draw with: the
// text font of a size and weight, an icon of the set drawn into a box, a picture into a rounded
// box, and text wrapped into a few lines.
#pragma once

#include "design_system/icon.h"
#include "design_system/theme.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QStringList>
#include <QTextLayout>

namespace tarvolin {

class PictureCache;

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

// The picture at `address` scaled into `box` with rounded corners; `placeholder` until it loads.
void drawCover(QPainter *painter, const QRect &box, const QString &address, PictureCache &pictures, int radius,
               const QColor &placeholder);

// Up to `maxLines` lines of `text` wrapped at `width`, the last cut with an ellipsis.
inline QStringList wrapped(const QString &text, const QFont &font, int width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() + 1 == maxLines) {
            const QString rest = text.mid(line.textStart()).simplified();
            lines.append(QFontMetrics(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

}  // namespace chat_paint

} // namespace tarvolin
