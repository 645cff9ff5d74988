// Where the tiles of a voice room's stage go: the column count and the tile size for a number of
// tiles in an area, and each tile's place in the centred block. Pure, so that it is tested as a
// table over sizes and counts.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace tarvolin {

struct StageLayout
{
    int columns = 0;
    QSize tile;
    // The box the tiles are centred in: at least the area, taller when the rows need it (then it
    // scrolls).
    QSize box;
    QList<QRect> places;   // in the box, one per tile in order

    friend bool operator==(const StageLayout &, const StageLayout &) = default;
};

// `narrow`: the window is narrower than 600 pixels.
StageLayout stageLayout(int count, QSize area, bool narrow);

} // namespace tarvolin
