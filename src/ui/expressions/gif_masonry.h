// The GIF tab's two columns: each tile as tall as its GIF is at the column's width, placed in the
// shorter column (the left one on a tie), and the loading placeholders placed after them.
#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

namespace tarvolin {

struct GifMasonry
{
    qreal column = 0;
    QList<QRectF> tiles;
    QList<QRectF> bones;
    qreal height = 0;   // to the end of the taller column, with the space that ends the grid
};

// `sizes` are the GIFs' own sizes in order; `top` is where the grid starts.
GifMasonry layOutGifs(qreal width, const QList<QSizeF> &sizes, bool bones, qreal top);

} // namespace tarvolin
