// Short texts drawn from pixmaps kept per text, font, colour and size: a colour emoji drawn as
// text decodes its bitmap again on every draw, which a scrolled frame full of reactions pays for
// each chip.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace tarvolin {

namespace text_pixmaps {

// Draws `text` centred on `box` as drawText with Qt::AlignCenter would, overflowing it sideways
// when wider.
void drawCentred(QPainter *p, const QRect &box, const QString &text, const QFont &font, const QColor &colour);

}  // namespace text_pixmaps

} // namespace tarvolin
