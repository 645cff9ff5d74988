/*
 * Draws a grid of picture boxes with caption bars while the real pictures load. Cell sizes follow
 * from the width alone, through cellWidth() and cellHeight(), which layOut() and heightFor() share
 * so that the last row ends at the reported height.
 */
#include "ui/skeletons/shots_skeleton.h"

#include "ui/skeletons/bones.h"

namespace tarvolin {

namespace {

constexpr int kCount = 6;
constexpr int kColumns = 3;
// Rounds up, so a part-filled last row still counts: 6 cells give 8 / 3 = 2 rows, 7 would give 3.
constexpr int kRows = (kCount + kColumns - 1) / kColumns;
constexpr qreal kGap = 12;          // between the cells, both ways
constexpr qreal kCaptionGap = 8;
constexpr qreal kCaptionHeight = 10;

qreal cellWidth(qreal width)
{
    return (width - (kColumns - 1) * kGap) / kColumns;
}

qreal cellHeight(qreal cell)
{
    return cell * 9 / 16 + kCaptionGap + kCaptionHeight;
}

class ShotsCanvas final : public BoneCanvas
{
public:
    ShotsCanvas() : BoneCanvas(skeleton_metrics::naturalPanelWidth, nullptr) {}

protected:
    void layOut(Bones &bones, QSizeF size) const override
    {
        const qreal cell = cellWidth(size.width());
        for (int i = 0; i < kCount; ++i) {
            // Integer division picks the row: cell 4 is column 1, row 1, which at a width of 480
            // (cells 152 wide) puts it at 164, 115.5.
            const QPointF at((i % kColumns) * (cell + kGap), (i / kColumns) * (cellHeight(cell) + kGap));
            const qreal picture = cell * 9 / 16;
            bones.bone(QRectF(at, QSizeF(cell, picture)), skeleton_metrics::roundRadius);
            bones.bone(QRectF(at.x(), at.y() + picture + kCaptionGap, boneFraction(i) * cell, kCaptionHeight));
        }
    }

    qreal heightFor(qreal width) const override
    {
        return kRows * cellHeight(cellWidth(width)) + (kRows - 1) * kGap;
    }
};

}  // namespace

ShotsSkeleton::ShotsSkeleton(QWidget *parent, const SkeletonTiming &timing)
    : Skeleton(new ShotsCanvas, parent, timing)
{
}

} // namespace tarvolin
