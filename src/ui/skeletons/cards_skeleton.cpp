/*
 * Draws three outlined cards, one below the other, each with a header row and two text lines.
 * CardsCanvas computes the shapes, and CardsSkeleton hands a new canvas to its Skeleton base. Card
 * height is fixed, so only the horizontal positions and the text lines follow the width.
 */
#include "ui/skeletons/cards_skeleton.h"

#include "ui/skeletons/bones.h"

#include <algorithm>

namespace tarvolin {

namespace {

using skeleton_metrics::roundRadius;

constexpr int kCount = 3;
constexpr qreal kGap = 8;           // between the cards and between the rows of a card
constexpr qreal kInset = 12 + 1;    // padding inside the 1-pixel border
constexpr qreal kFace = 24;
constexpr qreal kTitleHeight = 13;
constexpr QSizeF kTime{40, 10};
constexpr qreal kLineHeight = 12;
// 26 + 24 + 2 x 20 = 90. It must match the rows that layOut() steps through, or the content no
// longer fits its border.
constexpr qreal kCardHeight = 2 * kInset + kFace + 2 * (kGap + kLineHeight);

class CardsCanvas final : public BoneCanvas
{
public:
    CardsCanvas() : BoneCanvas(skeleton_metrics::naturalPanelWidth, nullptr) {}

protected:
    void layOut(Bones &bones, QSizeF size) const override
    {
        const qreal width = size.width();
        const qreal inner = width - 2 * kInset;
        // The column is as small as its content and stands in the middle of the space.
        qreal top = std::max(0.0, (size.height() - heightFor(width)) / 2);
        for (int i = 0; i < kCount; ++i) {
            bones.box(QRectF(0, top, width, kCardHeight), roundRadius, &TarvolinPalette::surface, &TarvolinPalette::border);
            const qreal left = kInset;
            qreal row = top + kInset;
            bones.circle(QPointF(left, row), kFace);
            bones.bone(QRectF(left + kFace + kGap, row + (kFace - kTitleHeight) / 2, variedWidth(i, 80, 50), kTitleHeight));
            bones.bone(QRectF(QPointF(width - kInset - kTime.width(), row + (kFace - kTime.height()) / 2), kTime));
            row += kFace + kGap;
            // The offsets 2 and 5 give the lines other table entries than the title. With 274
            // pixels inside, the first card's lines are 0.88 x 274 = 241.12 and 0.8 x 274 / 2 =
            // 109.6 wide.
            bones.bone(QRectF(left, row, boneFraction(i + 2) * inner, kLineHeight));
            row += kLineHeight + kGap;
            bones.bone(QRectF(left, row, boneFraction(i + 5) * inner / 2, kLineHeight));
            top += kCardHeight + kGap;
        }
    }

    qreal heightFor(qreal) const override { return kCount * kCardHeight + (kCount - 1) * kGap; }
};

}  // namespace

CardsSkeleton::CardsSkeleton(QWidget *parent, const SkeletonTiming &timing)
    : Skeleton(new CardsCanvas, parent, timing)
{
}

} // namespace tarvolin
