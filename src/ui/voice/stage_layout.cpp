/*
 * Turns a tile count and an area into a column count, a tile size and a rectangle for each tile.
 * Wide windows search for the columns that give the largest tiles, narrow ones use one or two; the
 * placing after that is shared. A block larger than the area enlarges the box, so no tile gets a
 * negative place.
 */
#include "ui/voice/stage_layout.h"

#include "ui/voice/voice_metrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvolin {

namespace {

using voice_metrics::stageGap;

// Rounds up: 5 tiles in 3 columns need 2 rows.
int rowsFor(int count, int columns)
{
    return (count + columns - 1) / columns;
}

// The column count and the tile width on a wide window: the count that gives the widest 16:9
// tiles, the smallest count on a tie; below the least width, as many columns of it as fit.
std::pair<int, int> wideColumns(int count, QSize area)
{
    int best = 0;
    double bestWidth = 0;
    for (int columns = 1; columns <= count; ++columns) {
        const int rows = rowsFor(count, columns);
        const double across = double(area.width() - stageGap * (columns - 1)) / columns;
        const double down = double(area.height() - stageGap * (rows - 1)) / rows * 16.0 / 9.0;
        // The tighter of the two limits wins. For 4 tiles in 1000x600 with a gap of 10, one column
        // allows 253 (height), two 495, three 326 and four 242 (width), so two columns are chosen.
        const double width = std::min(across, down);
        if (width > 0 && width > bestWidth) {
            best = columns;
            bestWidth = width;
        }
    }
    using voice_metrics::stageLeastTile;
    if (best > 0 && bestWidth >= stageLeastTile)
        return {best, int(std::floor(bestWidth))};
    // The gap is added to both sides because n columns have n - 1 gaps: 640 wide with tiles of 200
    // and gaps of 10 gives 650 / 210 = 3. The result can exceed the tile count.
    return {std::max(1, (area.width() + stageGap) / (stageLeastTile + stageGap)), stageLeastTile};
}

} // namespace

StageLayout stageLayout(int count, QSize area, bool narrow)
{
    StageLayout layout;
    layout.box = area;
    if (count <= 0)
        return layout;
    int columns = 0;
    QSize tile;
    if (narrow) {
        columns = count > 2 ? 2 : 1;
        const int rows = rowsFor(count, columns);
        const int width = (area.width() - stageGap * (columns - 1)) / columns;
        // Two columns cap the height at the width, so tiles are at most square unless the least
        // height is greater; a single column has no cap.
        const double limit = columns == 2 ? width : std::numeric_limits<double>::infinity();
        const double down = double(area.height() - stageGap * (rows - 1)) / rows;
        tile = {std::max(0, width),
                int(std::floor(std::max(double(voice_metrics::stageNarrowLeast), std::min(down, limit))))};
    } else {
        const auto [wide, width] = wideColumns(count, area);
        columns = wide;
        tile = {width, width * 9 / 16};
    }
    layout.columns = columns;
    layout.tile = tile;
    const int rows = rowsFor(count, columns);
    const QSize block(columns * tile.width() + stageGap * (columns - 1), rows * tile.height() + stageGap * (rows - 1));
    layout.box = block.expandedTo(area);
    const QPoint origin((layout.box.width() - block.width()) / 2, (layout.box.height() - block.height()) / 2);
    for (int row = 0; row < rows; ++row) {
        const int inRow = std::min(columns, count - row * columns);
        const int rowWidth = inRow * tile.width() + stageGap * (inRow - 1);
        // Centres a row that is not full: with tiles of 200 and gaps of 10, two tiles under three
        // start 105 further in.
        const int left = origin.x() + (block.width() - rowWidth) / 2;
        const int top = origin.y() + row * (tile.height() + stageGap);
        for (int column = 0; column < inRow; ++column)
            layout.places << QRect(QPoint(left + column * (tile.width() + stageGap), top), tile);
    }
    return layout;
}

} // namespace tarvolin
