/*
 * Draws a column of avatar and name bones, with a heading bone first if asked. PeopleCanvas always
 * starts at the top and ignores the size it is given, so spare height stays empty below.
 * heightFor() repeats the steps of layOut() as a sum, and the two must change together.
 */
#include "ui/skeletons/people_skeleton.h"

#include "ui/skeletons/bones.h"

#include <algorithm>

namespace tarvolin {

namespace {

using skeleton_metrics::padding;

constexpr qreal kGap = 14;
constexpr qreal kAvatar = 32;
constexpr qreal kNameGap = 8;
constexpr qreal kNameHeight = 12;
constexpr qreal kNameSpan = 90;   // names vary over this much beyond the shortest
constexpr qreal kShortestName = 50;
constexpr QSizeF kHeading{70, 10};

class PeopleCanvas final : public BoneCanvas
{
public:
    PeopleCanvas(int count, bool heading)
        : BoneCanvas(static_cast<int>(2 * padding + kAvatar + kNameGap + kNameSpan + kShortestName), nullptr),
          m_count(count),
          m_heading(heading)
    {
    }

protected:
    void layOut(Bones &bones, QSizeF) const override
    {
        qreal top = padding;
        if (m_heading) {
            bones.bone(QRectF(QPointF(padding, top), kHeading));
            top += kHeading.height() + kGap;
        }
        for (int i = 0; i < m_count; ++i) {
            bones.circle(QPointF(padding, top), kAvatar);
            const QRectF name(padding + kAvatar + kNameGap, top + (kAvatar - kNameHeight) / 2, variedWidth(i, kNameSpan, kShortestName), kNameHeight);
            bones.bone(name);
            top += kAvatar + kGap;
        }
    }

    qreal heightFor(qreal) const override
    {
        // The heading counts as an item because a gap follows it. Seven people take 7 x 32 + 6 x
        // 14 = 308 pixels besides the padding, and 332 with a heading.
        const int items = m_count + (m_heading ? 1 : 0);
        const qreal heading = m_heading ? kHeading.height() : 0;
        return 2 * padding + heading + m_count * kAvatar + std::max(0, items - 1) * kGap;
    }

private:
    int m_count;
    bool m_heading;
};

}  // namespace

PeopleSkeleton::PeopleSkeleton(int count, bool heading, QWidget *parent, const SkeletonTiming &timing)
    : Skeleton(new PeopleCanvas(count, heading), parent, timing)
{
}

} // namespace tarvolin
