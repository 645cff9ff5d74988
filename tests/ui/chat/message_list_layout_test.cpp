// Where the message list's items stand, with no widget: offsets from heights, the place in view
// kept while heights above it change and older rows arrive, the newest end that holds the view,
// and the item under a point. Item 0 is the top block, item i the message of row i - 1.
#include "ui/chat/message_list_layout.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <numeric>
#include <vector>

namespace tarvolin {

namespace {

constexpr int kEstimate = 44;
constexpr int kGap = 16;
constexpr int kView = 300;

using Placed = MessageListLayout::Placed;

// A list whose items measure as the table says, counting how often they are measured.
class ListLayout : public testing::Test
{
protected:
    ListLayout()
    {
        layout.reset(qsizetype(heights.size()) - 1);
    }

    // The viewport's top item and the y of its top, after placing.
    Placed topOfView()
    {
        return layout.place(kView).front();
    }

    // The y of `item` in the viewport, if it is placed.
    std::optional<int> yOf(qsizetype item)
    {
        for (const Placed &placed : layout.place(kView)) {
            if (placed.item == item)
                return placed.y;
        }
        return std::nullopt;
    }

    std::vector<int> heights = std::vector<int>(21, 50);
    int measured = 0;
    MessageListLayout layout{[this](qsizetype item) {
                                 ++measured;
                                 return heights[std::size_t(item)];
                             },
                             kEstimate, kGap};
};

TEST_F(ListLayout, AFreshListSticksToTheNewestEndAndMeasuresOnlyWhatItShows)
{
    const std::vector<Placed> &placed = layout.place(kView);
    // 284 pixels above the gap hold five 50-pixel rows and part of a sixth.
    ASSERT_EQ(placed.size(), 6u);
    EXPECT_EQ(placed.back(), (Placed{20, kView - kGap - 50}));
    EXPECT_EQ(placed.front(), (Placed{15, kView - kGap - 300}));
    EXPECT_EQ(measured, 6);
    EXPECT_TRUE(layout.isStuck());
    EXPECT_EQ(layout.anchor(), 15);
    EXPECT_EQ(layout.anchorOffset(), kGap);
    // The unmeasured items above count at the estimate.
    EXPECT_EQ(layout.distanceFromOldest(), 15 * kEstimate + kGap);
    EXPECT_EQ(layout.contentHeight(), 15 * kEstimate + 6 * 50 + kGap);
}

TEST_F(ListLayout, TheRowsInViewStayPutWhenHeightsAboveThemChange)
{
    layout.moveTo(8 * kEstimate + 20);
    EXPECT_EQ(topOfView(), (Placed{8, -20}));
    const std::vector<Placed> before = layout.place(kView);
    for (qsizetype item = 0; item < 8; ++item)
        layout.setHeight(item, 10 + int(item) * 30);
    layout.forget(3);
    layout.invalidate();
    EXPECT_EQ(layout.place(kView), before);
    EXPECT_EQ(layout.distanceFromOldest(), layout.offsetOf(8) + 20);
}

TEST_F(ListLayout, OlderRowsArrivingAboveKeepTheRowsInView)
{
    layout.moveTo(8 * kEstimate + 20);
    const std::optional<int> y = yOf(10);
    heights.insert(heights.begin() + 1, 5, 70);
    EXPECT_FALSE(layout.insertRows(0, 5));
    EXPECT_EQ(topOfView(), (Placed{13, -20}));
    EXPECT_EQ(yOf(15), y);
}

TEST_F(ListLayout, ThePlaceholderGivesWayToOlderRowsWithoutMovingTheFirstMessage)
{
    heights[0] = 120;
    layout.toOldest();
    layout.scrollBy(30, kView);
    const std::optional<int> firstMessage = yOf(1);
    ASSERT_EQ(firstMessage, 90);
    // The last page came: the top block is now a short start block above five more rows. The
    // place in view was measured against the placeholder as it stood.
    heights[0] = 60;
    heights.insert(heights.begin() + 1, 5, 40);
    ASSERT_TRUE(layout.insertRows(0, 5));
    layout.normalise();
    EXPECT_EQ(yOf(6), firstMessage);
    EXPECT_EQ(topOfView(), (Placed{3, -30}));
}

TEST_F(ListLayout, NewRowsAtTheNewestEndKeepAStuckViewAtTheEnd)
{
    layout.place(kView);
    heights.insert(heights.end(), 3, 80);
    layout.insertRows(20, 3);
    EXPECT_EQ(layout.place(kView).back(), (Placed{23, kView - kGap - 80}));
    EXPECT_EQ(layout.offsetOf(24), layout.offsetOf(21) + 80 * 3);
}

TEST_F(ListLayout, ScrollingDownToTheEndSticksThereAndUpComesLoose)
{
    layout.place(kView);
    EXPECT_FALSE(layout.scrollBy(40, kView));
    EXPECT_TRUE(layout.scrollBy(-40, kView));
    EXPECT_FALSE(layout.isStuck());
    EXPECT_EQ(topOfView(), (Placed{14, -26}));
    layout.scrollBy(39, kView);
    layout.place(kView);
    EXPECT_FALSE(layout.isStuck());
    layout.scrollBy(1, kView);
    layout.place(kView);
    EXPECT_TRUE(layout.isStuck());
}

TEST_F(ListLayout, RemovingARowAboveTheViewMovesTheAnchorWithIt)
{
    layout.moveTo(8 * kEstimate + 20);
    layout.place(kView);
    heights.erase(heights.begin() + 3);
    layout.removeRow(2);
    EXPECT_EQ(topOfView(), (Placed{7, -20}));
    // The anchor's own row goes: the next row takes its place, from its top.
    heights.erase(heights.begin() + 7);
    layout.removeRow(6);
    EXPECT_EQ(topOfView(), (Placed{7, 0}));
}

TEST_F(ListLayout, BringingAnItemToAPointCoversTheViewportAbove)
{
    layout.bringTo(12, 200);
    EXPECT_EQ(yOf(12), 150);
    EXPECT_EQ(topOfView(), (Placed{9, 0}));
    // Near the oldest end there is nothing more above.
    layout.bringTo(1, 200);
    EXPECT_EQ(topOfView(), (Placed{0, 0}));
}

struct HitCase {
    const char *name;
    int y;
    std::optional<qsizetype> item;
};

const HitCase kHits[] = {
    {"above_the_view", -17, std::nullopt},
    {"top_edge_of_the_first", -16, 15},
    {"last_pixel_of_a_row", 33, 15},
    {"next_row_starts", 34, 16},
    {"the_newest_row", 283, 20},
    {"the_gap_under_the_newest", kView - kGap, std::nullopt},
};

class Hits : public ListLayout, public testing::WithParamInterface<HitCase> {};

TEST_P(Hits, FindTheItemUnderAPoint)
{
    layout.place(kView);
    const std::optional<Placed> at = layout.placedAt(GetParam().y);
    EXPECT_EQ(at ? std::optional(at->item) : std::nullopt, GetParam().item);
}

INSTANTIATE_TEST_SUITE_P(MessageListLayout, Hits, testing::ValuesIn(kHits), CaseName());

struct OffsetCase {
    const char *name;
    int offset;
    qsizetype anchor;
    int into;
};

// Heights 10, 0, 30, 0, 0, 20: an empty item is never the anchor.
const OffsetCase kOffsets[] = {
    {"the_very_top", 0, 0, 0},
    {"inside_the_first", 9, 0, 9},
    {"an_empty_item_is_skipped", 10, 2, 0},
    {"inside_the_third", 39, 2, 29},
    {"empty_items_before_the_last", 40, 5, 0},
    {"past_the_end", 70, 5, 30},
};

class Offsets : public testing::TestWithParam<OffsetCase> {};

TEST_P(Offsets, PutTheAnchorInTheItemThatHoldsThem)
{
    const std::vector<int> heights{10, 0, 30, 0, 0, 20};
    MessageListLayout layout([&](qsizetype item) { return heights[std::size_t(item)]; }, kEstimate, kGap);
    layout.reset(qsizetype(heights.size()) - 1);
    for (qsizetype item = 0; item < qsizetype(heights.size()); ++item)
        layout.measure(item);
    layout.moveTo(GetParam().offset);
    EXPECT_EQ(layout.anchor(), GetParam().anchor);
    EXPECT_EQ(layout.anchorOffset(), GetParam().into);
}

INSTANTIATE_TEST_SUITE_P(MessageListLayout, Offsets, testing::ValuesIn(kOffsets), CaseName());

// The sums follow every kind of change as a plain running total would.
TEST(MessageListLayout, OffsetsMatchARunningTotalThroughMixedChanges)
{
    std::vector<int> heights(1, kEstimate);
    MessageListLayout layout([&](qsizetype item) { return heights[std::size_t(item)]; }, kEstimate, kGap);
    QRandomGenerator random(7);
    for (int step = 0; step < 2000; ++step) {
        const qsizetype rows = qsizetype(heights.size()) - 1;
        switch (random.bounded(6)) {
        case 0: {
            const qsizetype first = rows == 0 ? 0 : random.bounded(int(rows + 1));
            const int count = 1 + random.bounded(4);
            heights.insert(heights.begin() + first + 1, count, kEstimate);
            layout.insertRows(first, count);
            break;
        }
        case 1:
            heights.insert(heights.end(), 1, kEstimate);
            layout.insertRows(rows, 1);
            break;
        case 2:
            if (rows > 0) {
                const qsizetype row = random.bounded(int(rows));
                heights.erase(heights.begin() + row + 1);
                layout.removeRow(row);
            }
            break;
        case 3:
        case 4: {
            const qsizetype item = random.bounded(int(heights.size()));
            heights[std::size_t(item)] = random.bounded(300);
            layout.measure(item);
            break;
        }
        default: {
            const qsizetype item = random.bounded(int(heights.size()));
            heights[std::size_t(item)] = kEstimate;
            layout.forget(item);
            break;
        }
        }
        ASSERT_EQ(layout.count(), qsizetype(heights.size()));
        const qsizetype probe = random.bounded(int(heights.size()) + 1);
        ASSERT_EQ(layout.offsetOf(probe), std::accumulate(heights.begin(), heights.begin() + probe, 0))
            << "step " << step;
    }
    ASSERT_EQ(layout.contentHeight(), std::accumulate(heights.begin(), heights.end(), 0) + kGap);
}

// A long history costs a frame only the rows it shows.
TEST(MessageListLayout, AHundredThousandRowsAreMeasuredOnlyWhereTheyShow)
{
    constexpr qsizetype kRows = 100000;
    int measured = 0;
    MessageListLayout layout([&](qsizetype item) {
        ++measured;
        return 30 + int(item % 7) * 10;
    }, kEstimate, kGap);
    layout.reset(kRows);
    layout.moveTo(kEstimate * 60000);
    EXPECT_EQ(layout.anchor(), 60000);
    const std::vector<Placed> placed = layout.place(kView);
    EXPECT_LE(measured, 12);
    measured = 0;
    for (int frame = 0; frame < 100; ++frame) {
        layout.scrollBy(-40, kView);
        layout.place(kView);
    }
    // Each frame measures its rows and the one it scrolls into.
    EXPECT_LE(measured, 100 * 16);
    EXPECT_EQ(layout.distanceFromOldest(), layout.offsetOf(layout.anchor()) + layout.anchorOffset());
    EXPECT_LT(layout.anchor(), 60000);
}

}  // namespace

} // namespace tarvolin
