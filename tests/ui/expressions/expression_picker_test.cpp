// The expression picker: where it opens, which tabs it offers, what the emoji tab lists for a
// search and for the recent list, and what a click does with and without Shift.
#include "ui/expressions/emoji_grid.h"
#include "ui/expressions/emoji_sections.h"
#include "ui/expressions/expression_picker.h"
#include "ui/expressions/picker_layer.h"
#include "ui/expressions/sticker_grid.h"

#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "state/store/place.h"
#include "state/workspace_fixture.h"
#include "ui/common/empty_state.h"

#include "support/named_cases.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace tarvolin {

namespace {

// One row of the placement table. All rectangles share the window's coordinates, with the origin
// at its top left.
struct PlacementCase {
    const char *name;
    QSize window;
    // Without an anchor the picker goes near the bottom right corner: in 1280 × 800, x is 1280 −
    // 16 − 420 = 844 and y is 800 − 24 − 440 = 336.
    std::optional<QRect> anchor;
    QRect expected;
};

// The aligned x is the anchor's right edge less the width, 1000 + 32 − 420 = 612. For
// "left_edge_clamped" that gives 20 + 32 − 420 = −368, so the 8 px margin wins. "narrow" has no
// room for 420 between useful margins and takes 500 − 2 × 8 = 484. "below" starts 8 px under the
// anchor, at 300 + 32 + 8 = 340, and ends at 780. "below_cut_at_the_edge" starts at 380, where 440
// would pass 800, so its height shrinks to 420. "tall_anchor_centred" is centred in the window:
// (1280 − 420) / 2 = 430 and (800 − 440) / 2 = 180.
const PlacementCase kPlacements[] = {
    // 0.7 × 800 = 560, clamped to 440; above, as 440 fits over y 700 − 8; right edges aligned.
    {"wide_above", {1280, 800}, QRect(1000, 700, 32, 32), QRect(612, 252, 420, 440)},
    {"narrow", {500, 700}, QRect(400, 600, 32, 32), QRect(8, 152, 484, 440)},
    // 0.7 × 350 = 245, clamped up to 280; no room above the anchor, so below it, cut at the edge.
    {"short_window_below", {1280, 350}, QRect(1000, 10, 32, 32), QRect(612, 50, 420, 280)},
    {"tall_anchor_centred", {1280, 800}, QRect(900, 100, 300, 300), QRect(430, 180, 420, 440)},
    {"left_edge_clamped", {1280, 800}, QRect(20, 700, 32, 32), QRect(8, 252, 420, 440)},
    {"no_anchor", {1280, 800}, std::nullopt, QRect(844, 336, 420, 440)},
    {"below", {1280, 800}, QRect(1000, 300, 32, 32), QRect(612, 340, 420, 440)},
    {"below_cut_at_the_edge", {1280, 800}, QRect(1000, 340, 32, 32), QRect(612, 380, 420, 420)},
};

class PickerPlacement : public testing::TestWithParam<PlacementCase> {};

// The placement is computed from the window size and the anchor rectangle alone, so these cases
// need no widget.
TEST_P(PickerPlacement, FollowsTheAnchorInsideTheWindow)
{
    EXPECT_EQ(pickerPlacement(GetParam().window, GetParam().anchor), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Expressions, PickerPlacement, testing::ValuesIn(kPlacements), CaseName());

// The locale is fixed here because the tests look sections up by their translated titles, which
// must not depend on the machine's language.
const L10n &english()
{
    return lookupL10n(QLocale(QLocale::English));
}

// Gives the emoji of the first section with this title, in order. An emoji without a character of
// its own, such as a server's, appears as its label, for example ":cat:". A missing section and an
// empty one both give an empty list, so a test that must tell them apart checks titlesOf as well.
QStringList labelsOf(const QList<EmojiSection> &sections, const QString &title)
{
    for (const EmojiSection &section : sections) {
        if (section.title == title) {
            QStringList labels;
            for (const PickedEmoji &emoji : section.emoji)
                labels.append(emoji.character.isEmpty() ? emojiLabel(emoji) : emoji.character);
            return labels;
        }
    }
    return {};
}

// Keeps the order of the sections, so comparing the result checks both which sections exist and
// how they are sorted.
QStringList titlesOf(const QList<EmojiSection> &sections)
{
    QStringList titles;
    for (const EmojiSection &section : sections)
        titles.append(section.title);
    return titles;
}

// Both names contain "cat" but just one contains "smile", so a search for "smile" shows that the
// server's emoji are filtered too. Tests that pass {} in its place have no server group.
const EmojiServer kServer{{ServerEmoji{.id = u"42"_qs, .name = u"cat"_qs, .url = u"https://cdn.example/42.png"_qs},
                           ServerEmoji{.id = u"43"_qs, .name = u"smile_cat"_qs, .url = u"https://cdn.example/43.png"_qs}},
                          u"Server 10"_qs};

} // namespace

TEST(EmojiSections, SearchByShortcodeKeywordOrCharacter)
{
    // The spaces, the colons and the capital must all be ignored: the query has to act like plain
    // "smile".
    const QList<EmojiSection> smile = emojiSections(english(), u" :Smile: "_qs, {}, kServer);
    // The list is compared whole, so ":cat:" slipping through the filter would fail here. For the
    // faces below, other matches are allowed.
    EXPECT_EQ(labelsOf(smile, u"Server 10"_qs), QStringList({u":smile_cat:"_qs}));
    EXPECT_TRUE(labelsOf(smile, u"Faces"_qs).contains(u"😄"_qs));
    // One query may match in several groups. Each group keeps its own section and lists just its
    // matching emoji.
    const QList<EmojiSection> love = emojiSections(english(), u"love"_qs, {}, {});
    EXPECT_EQ(labelsOf(love, u"Faces"_qs), QStringList({u"😍"_qs}));
    EXPECT_EQ(labelsOf(love, u"Gestures"_qs), QStringList({u"🫶"_qs}));
    EXPECT_EQ(labelsOf(love, u"Symbols"_qs), QStringList({u"❤️"_qs}));
    const QList<EmojiSection> thumbs = emojiSections(english(), u"👍"_qs, {}, {});
    // Groups without a match are left out altogether and do not stay behind as empty sections.
    EXPECT_EQ(titlesOf(thumbs), QStringList({u"Gestures"_qs}));
    EXPECT_TRUE(emojiSections(english(), u"zzzzz"_qs, {}, kServer).isEmpty());
}

TEST(EmojiSections, RecentOnlyWithoutSearchAndOnlyThisServersEmoji)
{
    // Recent entries are stored as "name:id" for a server's emoji and as the bare character
    // otherwise. "dog:7" belongs to no emoji of kServer, and the last entry is a character that
    // the emoji table lacks.
    const QStringList recent{u"cat:42"_qs, u"dog:7"_qs, u"👍"_qs, u"🦖"_qs};
    const QList<EmojiSection> here = emojiSections(english(), {}, recent, kServer);
    EXPECT_EQ(titlesOf(here).first(), u"Recent"_qs);
    // "dog:7" is dropped, while the others keep their stored order. The character outside the
    // table stays, with an empty shortcode and itself as its label.
    EXPECT_EQ(labelsOf(here, u"Recent"_qs), QStringList({u":cat:"_qs, u"👍"_qs, u"🦖"_qs}));
    EXPECT_EQ(here.first().emoji[2].shortcode, QString());   // not in the table
    EXPECT_EQ(emojiLabel(here.first().emoji[2]), u"🦖"_qs);
    // The same history without a server loses "cat:42" too, as there is no server emoji left to
    // resolve it against.
    const QList<EmojiSection> elsewhere = emojiSections(english(), {}, recent, {});
    EXPECT_EQ(labelsOf(elsewhere, u"Recent"_qs), QStringList({u"👍"_qs, u"🦖"_qs}));
    // "cat" would match the recent "cat:42", so the missing title shows that a search hides the
    // recent section as such and does not merely filter it.
    EXPECT_FALSE(titlesOf(emojiSections(english(), u"cat"_qs, recent, kServer)).contains(u"Recent"_qs));
}

// With no search, no history and no server, just the built-in groups remain. The full comparison
// fixes their number and order along with the translated titles.
TEST(EmojiSections, RussianGroupNames)
{
    const QList<EmojiSection> all = emojiSections(lookupL10n(QLocale(QLocale::Russian)), {}, {}, {});
    EXPECT_EQ(titlesOf(all), QStringList({u"Лица"_qs, u"Жесты"_qs, u"Игры"_qs, u"Природа и еда"_qs, u"Символы"_qs}));
}

namespace {

// One emoji and one sticker for guild 10. The emoji has the id and name behind the reaction
// "cat:42", which the tests below expect in the picks and in the recent list.
const QByteArray kExpressions = R"({"emojis":[{"id":"42","name":"cat","url":"https://cdn.example/42.png"}],)"
                                R"("stickers":[{"id":"5","name":"wave","url":"https://cdn.example/5.png"}]})";

// Opens the real picker over a window with a small anchor. The window and the anchor match the
// "wide_above" placement case, so the picker's rectangle is known to be (612, 252, 420, 440).
class PickerFixture : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        api.setToken(QStringLiteral("secret"));
        window.resize(1280, 800);
        // The window owns the anchor as its child and deletes it.
        anchor = new QWidget(&window);
        anchor->setGeometry(1000, 700, 32, 32);
        window.show();
    }

    // Queues the reply for guild 10's expressions before the ready event is fed in, so that a
    // request caused by that event finds it. The reply serves one request. The rest argument adds
    // further members to the ready JSON, such as the GIF key.
    void readyWith(const QByteArray &expressions, const QByteArray &rest = {}, QByteArrayList guilds = kGuilds)
    {
        backend.once("GET", "/api/v1/guilds/10/expressions", FakeReply::json(200, expressions));
        ready(readyJson(guilds, rest));
    }

    PickerLayer *open(PickerCalls calls)
    {
        // The cast is unchecked: the tests need the layer's own methods, and the function returns
        // a more general pointer. Nobody here owns the layer. Tests that look at it after it has
        // closed hold it in a QPointer.
        return static_cast<PickerLayer *>(showExpressionPicker(anchor, *store, std::move(calls)));
    }

    // Every handler writes to the same list, so one comparison shows what was picked and in which
    // order. An emoji is noted by its reaction text, the others with a prefix. onAddSticker stays
    // unset, and the tests that need it set it themselves.
    PickerCalls all()
    {
        return {.onEmoji = [this](const PickedEmoji &emoji) { picked.append(emoji.reaction()); },
                .onSticker = [this](const ServerSticker &sticker) { picked.append(u"sticker "_qs + sticker.name); },
                .onGif = [this](const Gif &gif, const QString &) { picked.append(u"gif "_qs + gif.slug); }};
    }

    QWidget window;
    QWidget *anchor = nullptr;
    QStringList picked;
};

using Tab = ExpressionPicker::Tab;

} // namespace

TEST_F(PickerFixture, InAServerWithStickersOffersEmojiAndStickers)
{
    readyWith(kExpressions);
    PickerLayer *layer = open(all());
    // A GIF handler is given as well, but this ready event carries no GIF key, so that tab is not
    // offered.
    EXPECT_EQ(layer->picker()->tabs(), QList<Tab>({Tab::Emoji, Tab::Sticker}));
    EXPECT_EQ(layer->picker()->geometry(), QRect(612, 252, 420, 440));
    EXPECT_NE(layer->picker()->findChild<QWidget *>(u"pickerTabs"_qs), nullptr);
    // The search has the focus as soon as the picker opens, so typing filters without a click
    // first.
    EXPECT_TRUE(layer->picker()->search()->hasFocus());
    EXPECT_EQ(layer->picker()->search()->placeholderText(), u"Find emoji"_qs);
}

TEST_F(PickerFixture, ForAReactionOnlyEmojiWithoutASelector)
{
    readyWith(kExpressions);
    // The handlers left out stay empty, and their tabs go with them, even though this server has a
    // sticker.
    PickerLayer *layer = open({.onEmoji = [](const PickedEmoji &) {}});
    EXPECT_EQ(layer->picker()->tabs(), QList<Tab>({Tab::Emoji}));
    // With a single tab there is nothing to choose, so the selector is not created at all, not
    // just hidden.
    EXPECT_EQ(layer->picker()->findChild<QWidget *>(u"pickerTabs"_qs), nullptr);
}

TEST_F(PickerFixture, InAConversationNoServerGroupNoStickers)
{
    readyWith(kExpressions);
    store->place().openPlace(u"300"_qs);
    // The history must hold an entry before the picker opens. Its one entry is a server emoji,
    // which cannot be used here, so the whole recent section has to vanish.
    store->preferences().usedEmoji(store->account().me().id, u"cat:42"_qs);
    PickerLayer *layer = open(all());
    EXPECT_EQ(layer->picker()->tabs(), QList<Tab>({Tab::Emoji}));
    auto *grid = layer->picker()->findChild<EmojiGrid *>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(titlesOf(grid->sections()).first(), u"Faces"_qs);   // the recent server emoji is hidden
}

TEST_F(PickerFixture, StickersTabWithoutStickersNeedsTheRight)
{
    // The expressions are empty, and the guild's permissions are empty as well. Either stickers or
    // the right to manage expressions would bring the tab.
    readyWith("{}");
    EXPECT_EQ(open(all())->picker()->tabs(), QList<Tab>({Tab::Emoji}));
}

TEST_F(PickerFixture, StickersTabWithTheRightShowsTheEmptyStateAndAddOnlyWhenGiven)
{
    // Works on a copy, as kGuilds is shared by the tests. The replacement is textual: should the
    // guild's JSON spell its empty permissions differently, nothing is replaced and the assertion
    // on the tabs below fails.
    QByteArray guild = kGuilds[0];
    guild.replace(R"("permissions":[])", R"("permissions":["manageExpressions"])");
    readyWith("{}", {}, {guild, kGuilds[1]});
    PickerLayer *layer = open(all());
    ASSERT_EQ(layer->picker()->tabs(), QList<Tab>({Tab::Emoji, Tab::Sticker}));
    layer->picker()->chooseTab(Tab::Sticker);
    auto *empty = layer->picker()->findChild<EmptyState *>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), u"The server has no stickers yet"_qs);
    // Looks for a button of any name, so no other QPushButton may exist anywhere in the picker
    // while this state is shown.
    EXPECT_EQ(layer->picker()->findChild<QPushButton *>(), nullptr);
    layer->dismiss();

    PickerCalls withAdd = all();
    bool added = false;
    // This handler is the sole difference from the first picker, so the button found below is due
    // to it.
    withAdd.onAddSticker = [&added] { added = true; };
    PickerLayer *second = open(withAdd);
    second->picker()->chooseTab(Tab::Sticker);
    auto *add = second->picker()->findChild<QPushButton *>();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), u"Add sticker"_qs);
    add->click();
    EXPECT_TRUE(added);
    // Adding a sticker leads out of the picker, so the click runs the handler and closes the layer
    // too.
    EXPECT_TRUE(second->isHidden());
}

TEST_F(PickerFixture, AClickRecordsAndClosesShiftKeepsItOpen)
{
    readyWith(kExpressions);
    // The layer is deleted later once it has closed, and the QPointer becomes null at that moment
    // where a plain pointer would dangle.
    const QPointer<PickerLayer> layer = open(all());
    auto *grid = layer->picker()->findChild<EmojiGrid *>();
    ASSERT_NE(grid, nullptr);
    // The cells are placed by the grid's width, so their rectangles mean nothing until the layout
    // has given it one.
    ASSERT_TRUE(waitUntil([&] { return grid->isVisible() && grid->width() > 0; }));
    // Sections: the server's emoji, then faces.
    ASSERT_EQ(grid->sections()[0].title, u"Server 10"_qs);
    const QRect face = *grid->cellRect(1, 1);   // 😄
    // Hovering alone sets the emoji shown as a preview. Nothing is picked yet.
    QTest::mouseMove(grid, face.center());
    EXPECT_EQ(layer->picker()->peeked()->shortcode, u"smile"_qs);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::ShiftModifier, face.center());
    EXPECT_EQ(picked, QStringList({u"😄"_qs}));
    EXPECT_TRUE(layer->isVisible());
    // The second click has no Shift: it picks the server's emoji, appended after the first, and
    // closes the layer.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, grid->cellRect(0, 0)->center());
    EXPECT_EQ(picked, QStringList({u"😄"_qs, u"cat:42"_qs}));
    EXPECT_TRUE(layer->isHidden());   // and deleted later
    // The newest first.
    EXPECT_EQ(store->preferences().recentEmoji(store->account().me().id), QStringList({u"cat:42"_qs, u"😄"_qs}));
}

TEST_F(PickerFixture, EscapeAndAClickOutsideClose)
{
    readyWith("{}");
    const QPointer<PickerLayer> first = open(all());
    // The key goes to the search field, which has the focus after opening, so Escape must work
    // from there too.
    QTest::keyClick(first->picker()->search(), Qt::Key_Escape);
    EXPECT_TRUE(first->isHidden());
    const QPointer<PickerLayer> second = open(all());
    // The point lies on the layer but outside the picker, whose rectangle starts at (612, 252).
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(second->isHidden());
}

TEST_F(PickerFixture, ChoosingATabEmptiesTheSearch)
{
    readyWith(kExpressions);
    PickerLayer *layer = open(all());
    // The text stays a filter for emoji until the tab changes. Kept any longer, it would silently
    // filter the stickers.
    QTest::keyClicks(layer->picker()->search(), u"wav"_qs);
    layer->picker()->chooseTab(Tab::Sticker);
    EXPECT_EQ(layer->picker()->search()->text(), QString());
    EXPECT_EQ(layer->picker()->shownTab(), Tab::Sticker);
    EXPECT_EQ(layer->picker()->search()->placeholderText(), u"Find by title or emoji"_qs);
}

TEST_F(PickerFixture, TheGifTabNeedsAKeyAndAHandler)
{
    // The server has neither stickers nor the right to add them, so the sticker tab stays away and
    // the GIF key's effect shows alone.
    readyWith("{}", R"("gif_key":"k")");
    EXPECT_EQ(open(all())->picker()->tabs(), QList<Tab>({Tab::Emoji, Tab::Gif}));
    // The key is still there, but without onGif a picked GIF would have nowhere to go, so the tab
    // is not offered.
    EXPECT_EQ(open({.onEmoji = [](const PickedEmoji &) {}})->picker()->tabs(), QList<Tab>({Tab::Emoji}));
}

} // namespace tarvolin

namespace tarvolin {

namespace {

// One key press on the grid. A default GridCell means that no cell is lit, both as the start and
// as the result.
struct StepCase {
    const char *name;
    GridCell from;
    int key;
    GridCell expected;
};

// Sections of 3, 10 and 5 emoji, four to a row: rows [0-2]; [0-3] [4-7] [8-9]; [0-3] [4].
const QList<qsizetype> kSizes{3, 10, 5};
// Four columns leave short rows in all three sections, which the vertical steps need for their
// edge cases.
constexpr int kColumns = 4;

// Left and Right walk through the sections as one long list. Up and Down keep the column, index %
// 4, and fall back to the last cell of a row that is too short. From {1, 9} the column is 9 % 4 =
// 1, so Down gives {2, 1}. From {2, 3} the column is 3, but the row above holds just 8 and 9, so
// Up gives {1, 9}.
const StepCase kSteps[] = {
    {"none_lights_the_first", {}, Qt::Key_Right, {0, 0}},
    {"none_ignores_other_keys", {}, Qt::Key_A, {}},
    {"right_into_the_next_section", {0, 2}, Qt::Key_Right, {1, 0}},
    {"left_into_the_previous_section", {1, 0}, Qt::Key_Left, {0, 2}},
    {"left_at_the_start_stays", {0, 0}, Qt::Key_Left, {0, 0}},
    {"right_at_the_end_stays", {2, 4}, Qt::Key_Right, {2, 4}},
    {"down_into_the_next_section", {0, 1}, Qt::Key_Down, {1, 1}},
    {"up_into_the_previous_section", {1, 1}, Qt::Key_Up, {0, 1}},
    {"up_onto_a_short_row_takes_its_last", {1, 3}, Qt::Key_Up, {0, 2}},
    {"down_within_a_section", {1, 2}, Qt::Key_Down, {1, 6}},
    {"down_onto_a_short_last_row_takes_its_last", {1, 6}, Qt::Key_Down, {1, 9}},
    {"down_from_the_last_row_keeps_the_column", {1, 9}, Qt::Key_Down, {2, 1}},
    {"up_into_a_short_last_row_keeps_the_column", {2, 1}, Qt::Key_Up, {1, 9}},
    {"up_past_a_short_last_row_takes_its_last", {2, 3}, Qt::Key_Up, {1, 9}},
    {"down_at_the_end_stays", {2, 4}, Qt::Key_Down, {2, 4}},
    {"up_at_the_top_stays", {0, 0}, Qt::Key_Up, {0, 0}},
    {"home", {2, 3}, Qt::Key_Home, {0, 0}},
    {"end", {0, 0}, Qt::Key_End, {2, 4}},
    {"other_keys_keep_the_cell", {1, 5}, Qt::Key_A, {1, 5}},
};

class EmojiGridSteps : public testing::TestWithParam<StepCase> {};

// The step depends on nothing but its four arguments. The column from before a short row is
// therefore not remembered: after landing on {1, 9} from column 3, the next step counts from
// column 1.
TEST_P(EmojiGridSteps, MoveTheLitCell)
{
    EXPECT_EQ(gridStep(kSizes, kColumns, GetParam().from, GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Expressions, EmojiGridSteps, testing::ValuesIn(kSteps), CaseName());

} // namespace

TEST_F(PickerFixture, TheKeyboardMovesThroughTheGridAndEnterPicks)
{
    readyWith(kExpressions);
    const QPointer<PickerLayer> layer = open(all());
    auto *grid = layer->picker()->findChild<EmojiGrid *>();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(waitUntil([&] { return grid->isVisible() && grid->width() > 0; }));
    // Down leaves the search for the grid's first cell, the server's emoji.
    QTest::keyClick(layer->picker()->search(), Qt::Key_Down);
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(layer->picker()->peeked()->reaction(), u"cat:42"_qs);
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Right);
    // The first Right leaves the server's single emoji for {1, 0}, the second reaches {1, 1}, the
    // cell that the click test uses as well.
    EXPECT_EQ(layer->picker()->peeked()->shortcode, u"smile"_qs);
    QTest::keyClick(grid, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(picked, QStringList({u"😄"_qs}));
    EXPECT_TRUE(layer->isVisible());
    // The last emoji is far below: the view scrolls to it.
    auto *scroll = qobject_cast<QScrollArea *>(grid->parentWidget()->parentWidget());
    // A QScrollArea puts its content into a viewport widget, so the area is two parents above the
    // grid. Another widget in between would give null here.
    ASSERT_NE(scroll, nullptr);
    // Scrolling to the last cell needs the final height. Until the layout has settled, the scroll
    // bar's range could end too early.
    ASSERT_TRUE(waitUntil([&] { return grid->height() == grid->heightForWidth(grid->width()); }));
    QTest::keyClick(grid, Qt::Key_End);
    const GridCell last{int(grid->sections().size()) - 1, int(grid->sections().constLast().emoji.size()) - 1};
    EXPECT_EQ(layer->picker()->peeked()->character, grid->sections().constLast().emoji.constLast().character);
    // The viewport's rectangle moved down by the scroll position is the part of the grid on view.
    // The centre of the lit cell has to lie inside it.
    EXPECT_TRUE(scroll->viewport()->rect().translated(0, scroll->verticalScrollBar()->value())
                    .contains(grid->cellRect(last.section, last.index)->center()));
    // Key_Enter is the key on the number pad and Key_Return the main one. Both must pick, and
    // without Shift the pick closes the layer.
    QTest::keyClick(grid, Qt::Key_Enter);
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked[1], grid->sections().constLast().emoji.constLast().reaction());
    EXPECT_TRUE(layer->isHidden());
}

// Both grids are as tall as their contents in the scroll view, so what lies below can be reached.
TEST_F(PickerFixture, TheGridsScrollPastTheFirstScreen)
{
    QByteArray stickers;
    // Forty stickers with ids 100 to 139, enough to overflow the view. The comma goes before each
    // item but the first, to keep the JSON valid.
    for (int i = 0; i < 40; ++i)
        stickers += QByteArray(i ? "," : "") + R"({"id":")" + QByteArray::number(100 + i) + R"(","name":"s)"
                    + QByteArray::number(i) + R"(","url":"https://cdn.example/s.png"})";
    readyWith(R"({"emojis":[],"stickers":[)" + stickers + "]}");
    const QPointer<PickerLayer> layer = open(all());
    // The server has no emoji here, so on the first tab the built-in ones must overflow the view
    // by themselves.
    for (const Tab tab : {Tab::Emoji, Tab::Sticker}) {
        layer->picker()->chooseTab(tab);
        // The cast gives both branches of the conditional a common type, as the two grid classes
        // are unrelated pointers to the compiler.
        QWidget *grid = tab == Tab::Emoji ? static_cast<QWidget *>(layer->picker()->findChild<EmojiGrid *>())
                                          : layer->picker()->findChild<StickerGrid *>();
        ASSERT_NE(grid, nullptr);
        auto *scroll = qobject_cast<QScrollArea *>(grid->parentWidget()->parentWidget());
        ASSERT_NE(scroll, nullptr);
        EXPECT_TRUE(waitUntil([&] { return scroll->verticalScrollBar()->maximum() > 0; }));
        // A grid squeezed to the viewport's height would cut off its lower rows, so its height
        // must equal what its width calls for.
        EXPECT_EQ(grid->height(), grid->heightForWidth(grid->width()));
    }
}

TEST_F(PickerFixture, EscapeInTheGridCloses)
{
    readyWith("{}");
    const QPointer<PickerLayer> layer = open(all());
    auto *grid = layer->picker()->findChild<EmojiGrid *>();
    ASSERT_NE(grid, nullptr);
    // Down moves the focus into the grid, so the Escape below reaches the grid and not the search
    // field.
    QTest::keyClick(layer->picker()->search(), Qt::Key_Down);
    ASSERT_TRUE(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_TRUE(layer->isHidden());
}

} // namespace tarvolin
