// The stage of a voice room as a table over areas and tile counts, wide and narrow windows.
#include "ui/voice/stage_layout.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Checks the function that arranges equal tiles on a voice room's stage. Each table row gives a
// tile count, an area and the narrow flag, and one parameterised test compares the columns, tile
// size and box with it, then checks the place of every tile. A separate test pins exact
// coordinates for one uneven arrangement.
struct StageCase {
    const char *name;
    int count;
    QSize area;
    bool narrow;
    int columns;
    QSize tile;
    QSize box;
};

// Sizes round down around gaps of 8. In wide_five, three rows leave (600 - 16) / 3 = 194.67 each,
// which at 16:9 is 346 wide, more than the 328 that three columns allow. At the least tile of 160
// x 90 the box grows instead: ten rows need 900 + 72 = 972.
const StageCase kStages[] = {
    {"wide_one", 1, {1000, 600}, false, 1, {1000, 562}, {1000, 600}},
    {"wide_two_in_one_column", 2, {1000, 600}, false, 1, {526, 295}, {1000, 600}},
    {"wide_four", 4, {1000, 600}, false, 2, {496, 279}, {1000, 600}},
    {"wide_five", 5, {1000, 600}, false, 2, {346, 194}, {1000, 600}},
    {"wide_twenty_five", 25, {1280, 720}, false, 5, {244, 137}, {1280, 720}},
    {"wide_thirty_below_the_least_scrolls", 30, {500, 300}, false, 3, {160, 90}, {500, 972}},
    {"wide_area_too_small_for_one", 1, {100, 50}, false, 1, {160, 90}, {160, 90}},
    {"wide_zero_width", 3, {0, 400}, false, 1, {160, 90}, {160, 400}},
    {"narrow_one", 1, {360, 500}, true, 1, {360, 500}, {360, 500}},
    {"narrow_two", 2, {360, 500}, true, 1, {360, 246}, {360, 500}},
    {"narrow_three", 3, {360, 500}, true, 2, {176, 176}, {360, 500}},
    {"narrow_seven_least_height", 7, {360, 300}, true, 2, {176, 96}, {360, 408}},
    {"none", 0, {800, 600}, false, 0, {}, {800, 600}},
};

class Stage : public testing::TestWithParam<StageCase> {};

TEST_P(Stage, ColumnsTilesAndBox)
{
    const StageCase &row = GetParam();
    const StageLayout layout = stageLayout(row.count, row.area, row.narrow);
    EXPECT_EQ(layout.columns, row.columns);
    EXPECT_EQ(layout.tile, row.tile);
    EXPECT_EQ(layout.box, row.box);
    ASSERT_EQ(layout.places.size(), row.count);
    for (const QRect &place : layout.places) {
        EXPECT_EQ(place.size(), row.tile);
        // The box, not the area, is the bound, because at the least tile size the places can run
        // past the area.
        EXPECT_TRUE(QRect(QPoint(), layout.box).contains(place)) << place.x() << "," << place.y();
    }
}

INSTANTIATE_TEST_SUITE_P(Voice, Stage, testing::ValuesIn(kStages), CaseName());

TEST(StagePlaces, RowsFlowLeftToRightAndTheLastRowIsCentred)
{
    // Five tiles of 346 x 194 in two columns: rows of 2, 2 and 1, the block centred in 1000 x 600.
    const StageLayout layout = stageLayout(5, {1000, 600}, false);
    const int blockLeft = (1000 - (2 * 346 + 8)) / 2;
    const int blockTop = (600 - (3 * 194 + 16)) / 2;
    EXPECT_EQ(layout.places.at(0).topLeft(), QPoint(blockLeft, blockTop));
    EXPECT_EQ(layout.places.at(1).topLeft(), QPoint(blockLeft + 354, blockTop));
    EXPECT_EQ(layout.places.at(2).topLeft(), QPoint(blockLeft, blockTop + 202));
    EXPECT_EQ(layout.places.at(4).topLeft(), QPoint(blockLeft + (700 - 346) / 2, blockTop + 404));
}

} // namespace

} // namespace tarvolin
