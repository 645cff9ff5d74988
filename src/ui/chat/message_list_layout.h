// MessageListLayout: where the items of the message list stand, with no widget: item 0 is the top
// block, item i the message of row i - 1. It keeps every item's height (an estimate until the item
// is measured) in a Fenwick tree, so the offset of an item and the item at an offset cost
// O(log n) however long the history, and it keeps the view's place as an anchor (an item and how
// far into it the viewport's top stands) or stuck to the newest end, so heights that change above
// the anchor and rows prepended before it leave the rows in view where they were.
#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

namespace tarvolin {

class MessageListLayout
{
public:
    // Lays item `item` out and gives its height.
    using Measure = std::function<int(qsizetype item)>;
    struct Placed {
        qsizetype item;
        int y;   // of its top in the viewport
        bool operator==(const Placed &) const = default;
    };

    // `estimate`: the height of an item not yet measured; `newestGap`: the space under the newest.
    MessageListLayout(Measure measure, int estimate, int newestGap);

    // The items: the top block and `rows` messages, none measured; stuck to the newest end.
    void reset(qsizetype rows);
    qsizetype count() const { return qsizetype(m_heights.size()); }
    // Rows arrive at `first` (a row index). True when they came before the item at the top of the
    // viewport and the place must be normalised (after the caller has dropped what they change).
    bool insertRows(qsizetype first, qsizetype count);
    void removeRow(qsizetype row);

    // Measures the item again and keeps its height.
    int measure(qsizetype item);
    // Keeps a height found elsewhere (the top block's follows its content).
    void setHeight(qsizetype item, int height);
    // Back to the estimate until measured again.
    void forget(qsizetype item);
    void forgetAll();
    int heightOf(qsizetype item) const { return m_heights[std::size_t(item)]; }
    bool isMeasured(qsizetype item) const { return m_measured[std::size_t(item)]; }
    // The sum of the heights of the items above `item`; count() gives the whole content.
    int offsetOf(qsizetype item) const;
    int contentHeight() const { return offsetOf(count()) + m_newestGap; }

    bool isStuck() const { return m_stuck; }
    qsizetype anchor() const { return m_anchor; }
    int anchorOffset() const { return m_anchorOffset; }
    // Pixels between the viewport's top and the oldest end, as last placed.
    int distanceFromOldest() const { return offsetOf(m_anchor) + m_anchorOffset; }

    // The items in the viewport, oldest first, placed again only after something changed.
    const std::vector<Placed> &place(int viewHeight);
    bool isPlaced() const { return !m_dirty; }
    void invalidate() { m_dirty = true; }
    const std::vector<Placed> &placed() const { return m_placed; }
    // The placed item under `y` of the viewport.
    std::optional<Placed> placedAt(int y) const;

    // Moves the viewport by `dy` pixels, positive towards the newest end; false when it cannot.
    bool scrollBy(int dy, int viewHeight);
    void stick();
    void toOldest();
    // The viewport's top at `offset` pixels from the oldest end.
    void moveTo(int offset);
    // The item's bottom `bottomFromTop` pixels below the viewport's top.
    void bringTo(qsizetype item, int bottomFromTop);
    // Keeps the anchor inside its item: a negative offset moves it up, one past the item's height down.
    void normalise();

private:
    void rebuildSums();
    void addToSums(qsizetype item, int delta);
    // The item whose span holds `offset`, and how far into it; the last item takes what is past the end.
    std::pair<qsizetype, int> locate(int offset) const;

    Measure m_measure;
    const int m_estimate;
    const int m_newestGap;
    std::vector<int> m_heights;
    std::vector<bool> m_measured;
    std::vector<int> m_sums;   // the Fenwick tree over m_heights, 1-based

    qsizetype m_anchor = 0;
    int m_anchorOffset = 0;
    bool m_stuck = true;
    std::vector<Placed> m_placed;
    bool m_dirty = true;
};

} // namespace tarvolin
