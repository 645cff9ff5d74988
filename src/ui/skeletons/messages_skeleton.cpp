/*
 * Lays out a list of message bones from the top or anchored to the bottom. MessagesCanvas steps
 * down the list and lets MessageBones size and draw each message. heightFor() and layOut() both go
 * through messageAt(), so the measured height matches what is drawn.
 */
#include "ui/skeletons/messages_skeleton.h"

#include "ui/skeletons/bones.h"

#include <algorithm>

namespace tarvolin {

namespace {

using skeleton_metrics::padding;

constexpr qreal kGap = 20;          // between messages
constexpr qreal kAvatar = 40;
constexpr qreal kAvatarGap = 12;
constexpr qreal kLineGap = 8;
constexpr qreal kNameHeight = 13;
constexpr qreal kTimeWidth = 36;
constexpr qreal kTimeHeight = 10;
constexpr qreal kLineHeight = 12;
constexpr qreal kShortestLine = 40;
constexpr qreal kLongestLine = 640;
constexpr int kTopOffset = 3;       // messages from the top start further into the width table

// The bones of one message, number `index` of the list, for a list `width` wide.
struct MessageBones {
    int index;
    qreal width;

    // Indexes 0 to 5 give 1, 3, 1, 2, 3 and 2 lines, and then the pattern repeats.
    int lineCount() const
    {
        if (index % 3 == 1)
            return 3;
        return index % 2 == 1 ? 2 : 1;
    }

    // One line needs 13 + 20 = 33 pixels, so the avatar's 40 decides; two lines take 53 and three
    // take 73.
    qreal height() const { return std::max(kAvatar, kNameHeight + lineCount() * (kLineGap + kLineHeight)); }

    void layOut(Bones &bones, QPointF at) const
    {
        const qreal column = width - 2 * padding - kAvatar - kAvatarGap;
        // Stops lines from vanishing in a narrow list or stretching without end in a wide one. At
        // the upper limit, the first line of message 0 is 0.6 x 640 = 384 pixels wide.
        const qreal lineWidth = std::clamp(column, kShortestLine, kLongestLine);
        bones.circle(at, kAvatar);
        const qreal left = at.x() + kAvatar + kAvatarGap;
        const qreal name = variedWidth(index, 80, 60);
        bones.bone(QRectF(left, at.y(), name, kNameHeight));
        bones.bone(QRectF(left + name + kLineGap, at.y() + (kNameHeight - kTimeHeight) / 2, kTimeWidth, kTimeHeight));
        qreal top = at.y() + kNameHeight;
        for (int line = 1; line <= lineCount(); ++line) {
            top += kLineGap;
            bones.bone(QRectF(left, top, boneFraction(index + line + 2) * lineWidth, kLineHeight));
            top += kLineHeight;
        }
    }
};

class MessagesCanvas final : public BoneCanvas
{
public:
    MessagesCanvas(int count, bool fromBottom)
        : BoneCanvas(skeleton_metrics::naturalListWidth, nullptr), m_count(count), m_fromBottom(fromBottom)
    {
        // Anchored to the bottom, it takes what space it gets and gives up its top.
        if (fromBottom)
            setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    }

    bool hasHeightForWidth() const override { return !m_fromBottom; }

protected:
    void layOut(Bones &bones, QSizeF size) const override
    {
        // From the bottom, the last message ends `padding` above the lower edge. If the list is
        // taller than the canvas, `top` is negative and the first messages fall outside.
        qreal top = m_fromBottom ? size.height() - heightFor(size.width()) + padding : padding;
        for (int i = 0; i < m_count; ++i) {
            const MessageBones message = messageAt(i, size.width());
            message.layOut(bones, QPointF(padding, top));
            top += message.height() + kGap;
        }
    }

    qreal heightFor(qreal width) const override
    {
        // max() keeps an empty list from subtracting a gap; its height is just the two paddings.
        qreal height = 2 * padding + std::max(0, m_count - 1) * kGap;
        for (int i = 0; i < m_count; ++i)
            height += messageAt(i, width).height();
        return height;
    }

private:
    // From the top, the list starts at index 3, so its first messages have 2, 3 and 2 lines.
    MessageBones messageAt(int i, qreal width) const { return {m_fromBottom ? i : i + kTopOffset, width}; }

    int m_count;
    bool m_fromBottom;
};

}  // namespace

MessagesSkeleton::MessagesSkeleton(int count, bool fromBottom, QWidget *parent, const SkeletonTiming &timing)
    : Skeleton(new MessagesCanvas(count, fromBottom), parent, timing)
{
}

} // namespace tarvolin
