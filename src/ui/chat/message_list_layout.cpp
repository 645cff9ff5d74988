/*
 * Keeps the heights and positions of a long list while measuring only the items it needs; the
 * others count with an estimate. Item 0 is the block above the messages, so message row r is item
 * r + 1. Heights are also held in a Fenwick tree, which finds offsets without adding up the whole
 * list. The view either sticks to the newest end or hangs on an anchor item and the pixels of it
 * above the top. Changes only mark the placing as stale, and the next place call works it out.
 */
#include "ui/chat/message_list_layout.h"

#include <algorithm>
#include <bit>

namespace tarvolin {

namespace {

// The lowest set bit: 12 is 1100 in binary and gives 4. Node i of the tree sums the lowBit(i)
// items that end at item i - 1.
qsizetype lowBit(qsizetype index)
{
    return index & -index;
}

}  // namespace

MessageListLayout::MessageListLayout(Measure measure, int estimate, int newestGap)
    : m_measure(std::move(measure)), m_estimate(estimate), m_newestGap(newestGap)
{
    reset(0);
}

void MessageListLayout::reset(qsizetype rows)
{
    m_heights.assign(std::size_t(rows + 1), m_estimate);
    m_measured.assign(std::size_t(rows + 1), false);
    rebuildSums();
    m_stuck = true;
    m_anchor = 0;
    m_anchorOffset = 0;
    m_dirty = true;
}

void MessageListLayout::rebuildSums()
{
    // Linear construction: each node passes its sum on to its parent.
    const std::size_t n = m_heights.size();
    // The tree counts from 1, so it has one entry more than the heights and entry 0 stays unused.
    m_sums.assign(n + 1, 0);
    for (std::size_t i = 1; i <= n; ++i) {
        m_sums[i] += m_heights[i - 1];
        const std::size_t parent = i + std::size_t(lowBit(qsizetype(i)));
        if (parent <= n)
            m_sums[parent] += m_sums[i];
    }
}

// Climbs through the nodes that contain the item: in a list of 8, item 4 changes nodes 5, 6 and 8.
void MessageListLayout::addToSums(qsizetype item, int delta)
{
    for (qsizetype i = item + 1; i < qsizetype(m_sums.size()); i += lowBit(i))
        m_sums[std::size_t(i)] += delta;
}

// The sum of the heights before `item`: for 6 it adds nodes 6 and 4.
int MessageListLayout::offsetOf(qsizetype item) const
{
    int sum = 0;
    for (qsizetype i = std::min(item, count()); i > 0; i -= lowBit(i))
        sum += m_sums[std::size_t(i)];
    return sum;
}

std::pair<qsizetype, int> MessageListLayout::locate(int offset) const
{
    if (offset <= 0)
        return {0, offset};
    // The most items whose heights together stay within `offset`: the item after them holds it.
    qsizetype items = 0;
    // Halving steps walk down the tree. With heights 40, 60 and 50, offset 120 takes the step of 2
    // (sum 100) and refuses the next, giving item 2 with 20 left. An offset past the end gives the
    // last item with the whole excess.
    int rest = offset;
    for (qsizetype step = qsizetype(std::bit_floor(std::size_t(count()))); step > 0; step >>= 1) {
        const qsizetype next = items + step;
        if (next <= count() && m_sums[std::size_t(next)] <= rest) {
            items = next;
            rest -= m_sums[std::size_t(next)];
        }
    }
    if (items < count())
        return {items, rest};
    const qsizetype last = count() - 1;
    return {last, offset - offsetOf(last)};
}

bool MessageListLayout::insertRows(qsizetype first, qsizetype rows)
{
    const qsizetype item = first + 1;
    const bool atEnd = item == count();
    m_heights.insert(m_heights.begin() + item, std::size_t(rows), m_estimate);
    m_measured.insert(m_measured.begin() + item, std::size_t(rows), false);
    if (atEnd) {
        // New messages at the newest end: each node of the tree is made from those before it.
        for (qsizetype i = item + 1; i <= count(); ++i) {
            // The node covers the new item and those just before it. Node 6 spans items 4 and 5:
            // the estimate plus offsetOf(5) - offsetOf(4).
            const int below = offsetOf(i - 1) - offsetOf(i - lowBit(i));
            m_sums.push_back(m_estimate + below);
        }
    } else {
        rebuildSums();
    }
    m_dirty = true;
    // While stuck, place works the anchor out from the end, so it needs no care here.
    if (m_stuck)
        return false;
    // With a top block of 50 scrolled by 20, the first message stands at y 30; the offset becomes
    // -30 on that same message, which stays at 30. Only this case returns true.
    if (m_anchor == 0 && first == 0) {
        // The top block gives way: the first message held stays where it was.
        m_anchorOffset -= heightOf(0);
        m_anchor = 1 + rows;
        return true;
    }
    if (item <= m_anchor)
        m_anchor += rows;
    return false;
}

void MessageListLayout::removeRow(qsizetype row)
{
    const qsizetype item = row + 1;
    m_heights.erase(m_heights.begin() + item);
    m_measured.erase(m_measured.begin() + item);
    rebuildSums();
    // Removing an item above shifts the anchor's index; removing the anchor itself puts the next
    // item at the top edge.
    if (!m_stuck && item < m_anchor)
        --m_anchor;
    else if (!m_stuck && item == m_anchor)
        m_anchorOffset = 0;
    m_anchor = std::min(m_anchor, count() - 1);
    m_dirty = true;
}

int MessageListLayout::measure(qsizetype item)
{
    const int height = m_measure(item);
    setHeight(item, height);
    return height;
}

void MessageListLayout::setHeight(qsizetype item, int height)
{
    m_measured[std::size_t(item)] = true;
    const int delta = height - m_heights[std::size_t(item)];
    if (delta == 0)
        return;
    m_heights[std::size_t(item)] = height;
    addToSums(item, delta);
}

void MessageListLayout::forget(qsizetype item)
{
    m_dirty = true;
    if (item < 0 || item >= count() || !m_measured[std::size_t(item)])
        return;
    setHeight(item, m_estimate);
    // Must follow setHeight, which marks the item as measured.
    m_measured[std::size_t(item)] = false;
}

void MessageListLayout::forgetAll()
{
    std::fill(m_heights.begin(), m_heights.end(), m_estimate);
    std::fill(m_measured.begin(), m_measured.end(), false);
    rebuildSums();
    m_dirty = true;
}

// Returns the last result until something marks it stale; a different viewHeight alone does not.
// Measuring happens here, for the items that reach into the view.
const std::vector<MessageListLayout::Placed> &MessageListLayout::place(int viewHeight)
{
    if (!m_dirty)
        return m_placed;
    m_dirty = false;
    m_placed.clear();
    if (!m_stuck) {
        int y = -m_anchorOffset;
        qsizetype item = m_anchor;
        for (; item < count() && y < viewHeight; ++item) {
            const int height = measure(item);
            m_placed.push_back({item, y});
            y += height;
        }
        // Reached the newest end with room to spare: it sticks there.
        if (item < count() || y + m_newestGap > viewHeight)
            return m_placed;
        // In a view of 600 with a gap of 10, a last item ending at 580 leaves room to spare, so
        // everything is placed again from the bottom up.
        m_stuck = true;
        m_placed.clear();
    }
    int y = viewHeight - m_newestGap;
    for (qsizetype item = count() - 1; item >= 0 && y > 0; --item) {
        y -= measure(item);
        m_placed.push_back({item, y});
    }
    std::reverse(m_placed.begin(), m_placed.end());
    // The anchor follows what is shown, so a scroll away from the end starts from the same
    // picture.
    if (!m_placed.empty()) {
        m_anchor = m_placed.front().item;
        m_anchorOffset = std::max(0, -m_placed.front().y);
    }
    return m_placed;
}

std::optional<MessageListLayout::Placed> MessageListLayout::placedAt(int y) const
{
    for (const Placed &placed : m_placed) {
        if (y >= placed.y && y < placed.y + heightOf(placed.item))
            return placed;
    }
    return std::nullopt;
}

bool MessageListLayout::scrollBy(int dy, int viewHeight)
{
    if (dy == 0 || (m_stuck && dy > 0))
        return false;
    // Placing first makes the anchor current, above all when stuck. The next place sticks again if
    // the scroll reached the end.
    place(viewHeight);
    m_stuck = false;
    m_anchorOffset += dy;
    normalise();
    m_dirty = true;
    return true;
}

void MessageListLayout::stick()
{
    m_stuck = true;
    m_dirty = true;
}

void MessageListLayout::toOldest()
{
    m_stuck = false;
    m_anchor = 0;
    m_anchorOffset = 0;
    m_dirty = true;
}

void MessageListLayout::moveTo(int offset)
{
    std::tie(m_anchor, m_anchorOffset) = locate(offset);
    m_stuck = false;
    normalise();
    m_dirty = true;
}

// Puts the item's bottom at `bottomFromTop`. At 200 with a height of 80 its top is at 120; a 150
// high item above reaches -30 and becomes the anchor with offset 30.
void MessageListLayout::bringTo(qsizetype item, int bottomFromTop)
{
    // Walks up from the item's bottom until the viewport's top is covered.
    int y = bottomFromTop - measure(item);
    qsizetype anchor = item;
    while (y > 0 && anchor > 0) {
        --anchor;
        y -= measure(anchor);
    }
    m_stuck = false;
    m_anchor = anchor;
    m_anchorOffset = std::max(0, -y);
    m_dirty = true;
}

// Brings the offset inside the anchor item, measuring on the way: item 3 at -30 becomes item 2 at
// 50 if that is 80 high. At the very top it stops at 0; past the last item the excess stays, and
// place then sticks to the end.
void MessageListLayout::normalise()
{
    while (m_anchorOffset < 0 && m_anchor > 0) {
        --m_anchor;
        m_anchorOffset += measure(m_anchor);
    }
    if (m_anchorOffset < 0)
        m_anchorOffset = 0;
    while (m_anchor < count() - 1 && m_anchorOffset >= measure(m_anchor)) {
        m_anchorOffset -= measure(m_anchor);
        ++m_anchor;
    }
}

} // namespace tarvolin
