#include "ui/skeletons/rows_skeleton.h"

#include "ui/skeletons/bones.h"

#include <algorithm>

namespace tarvolin {

namespace {

constexpr qreal kPaddingY = 12;
constexpr qreal kGap = 12;
constexpr qreal kPicture = 36;
constexpr qreal kLineGap = 6;
constexpr qreal kTitleHeight = 13;
constexpr qreal kDetailHeight = 10;
constexpr QSizeF kButton{84, 32};
// The taller of picture and button sets the height: 2 * 12 + max(36, 32) = 60.
constexpr qreal kRowHeight = 2 * kPaddingY + std::max(kPicture, kButton.height());
constexpr qreal kDivider = 1;
constexpr qreal kTitleSpan = 90, kShortestTitle = 60;
constexpr qreal kDetailSpan = 120, kShortestDetail = 80;

class RowsCanvas final : public BoneCanvas
{
public:
    // The width passed on is 36 + 12 + 120 + 80 = 248, and 344 with the gap and the button.
    RowsCanvas(int count, bool trailing)
        : BoneCanvas(static_cast<int>(kPicture + kGap + kDetailSpan + kShortestDetail + (trailing ? kGap + kButton.width() : 0)), nullptr),
          m_count(count),
          m_trailing(trailing)
    {
    }

protected:
    void layOut(Bones &bones, QSizeF size) const override
    {
        const qreal width = size.width();
        const qreal left = kPicture + kGap;
        // The lines take the free width and no more.
        const qreal free = std::max(0.0, width - left - (m_trailing ? kGap + kButton.width() : 0));
        const qreal middle = kRowHeight / 2;
        // 29 in all; centred on the middle at 30, the title starts 15.5 below the row's top.
        const qreal lines = kTitleHeight + kLineGap + kDetailHeight;
        for (int i = 0; i < m_count; ++i) {
            const qreal top = i * (kRowHeight + kDivider);
            bones.circle(QPointF(0, top + middle - kPicture / 2), kPicture);
            const qreal title = top + middle - lines / 2;
            bones.bone(QRectF(left, title, std::min(free, variedWidth(i, kTitleSpan, kShortestTitle)), kTitleHeight));
            // The shifted index gives the detail line another index than the title above it.
            bones.bone(QRectF(left, title + kTitleHeight + kLineGap,
                              std::min(free, variedWidth(i + 4, kDetailSpan, kShortestDetail)), kDetailHeight));
            if (m_trailing)
                bones.bone(QRectF(QPointF(width - kButton.width(), top + middle - kButton.height() / 2), kButton),
                           skeleton_metrics::roundRadius);
            if (i + 1 < m_count)
                bones.line(QRectF(0, top + kRowHeight, width, kDivider));
        }
    }

    qreal heightFor(qreal) const override
    {
        // One divider fewer than rows: 3 rows take 180 + 2 = 182, and 0 rows take 0.
        return m_count * kRowHeight + std::max(0, m_count - 1) * kDivider;
    }

private:
    int m_count;
    bool m_trailing;
};

}  // namespace

RowsSkeleton::RowsSkeleton(int count, bool trailing, QWidget *parent, const SkeletonTiming &timing)
    : Skeleton(new RowsCanvas(count, trailing), parent, timing)
{
}

} // namespace tarvolin
