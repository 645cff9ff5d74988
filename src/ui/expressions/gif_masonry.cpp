/*
 * Computes rectangles only: the tiles and then the placeholders go through one helper that adds to
 * the running heights of the two columns.
 */
#include "ui/expressions/gif_masonry.h"

#include "ui/expressions/expressions_metrics.h"

#include <array>

namespace tarvolin {

using namespace expressions_metrics;

GifMasonry layOutGifs(qreal width, const QList<QSizeF> &sizes, bool bones, qreal top)
{
    GifMasonry masonry;
    // A width of 420 gives (420 - 24 - 8) / 2 = 194, and a 200 by 100 GIF then stands 97 tall. A
    // width too small for the insets gives 0.
    const qreal c = std::max<qreal>(0, (width - 2 * gifSide - gifGap) / 2);
    masonry.column = c;
    std::array<qreal, 2> heights{top, top};
    const auto place = [&](qreal height) {
        const int column = heights[1] < heights[0] ? 1 : 0;
        const QRectF box(gifSide + column * (c + gifGap), heights[column], c, height);
        heights[column] += height + gifGap;
        return box;
    };
    masonry.tiles.reserve(sizes.size());
    for (const QSizeF &size : sizes)
        masonry.tiles.append(place(size.height() * c / size.width()));
    if (bones) {
        // In an empty grid these shares end both columns level: 0.75 + 1 on the left, 1 + 0.75 on
        // the right.
        for (const qreal share : {0.75, 1.0, 1.0, 0.75})
            masonry.bones.append(place(share * c));
    }
    masonry.height = std::max(heights[0], heights[1]);   // each column ends with its gap
    return masonry;
}

} // namespace tarvolin
