// Which places the quick switcher lists for a query and a mode, and in which order.
#include "ui/quick_switcher/switcher_rows.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Checks how places are ranked, filtered and counted, on lists built by hand without a store or a
// backend. The flags are bits, and the plain enum lets them be combined with | and passed as an
// int. place() and numbered() turn them into places, switcherRows() answers with indexes into that
// same list, and names() maps those back to names for comparison. Lists with a query are ordered
// by rank; those without one start with the way back and the favourites, then go by base.
enum Flag { read = 0, unread = 1, mentioned = 2, muted = 4 };

// Without an id the name doubles as one, so tests can give names as the way back or as favourites.
// A place built here thus has an id even when nullptr is passed; a friend without a conversation
// has to be constructed directly. The mentioned flag becomes a count of 2.
SwitcherPlace place(const char16_t *name, int flags = read, const char16_t *detail = u"Server",
                    const char *id = nullptr)
{
    const QString title = QString::fromUtf16(name);
    return SwitcherPlace(id ? std::optional<QString>(QLatin1String(id)) : std::optional<QString>(title),
                         QStringLiteral("hash"), title, QString::fromUtf16(detail), (flags & unread) != 0,
                         (flags & muted) != 0, (flags & mentioned) ? 2 : 0);
}

// The names of the rows shown, in order.
QStringList names(const QList<SwitcherPlace> &places, const SwitcherRows &rows)
{
    // The rows hold indexes, not places, so the list given here must be the one the rows were made
    // from.
    QStringList shown;
    for (const int index : rows.rows)
        shown << places.at(index).name;
    return shown;
}

struct QueryCase {
    const char *name;
    QList<SwitcherPlace> places;
    const char16_t *query;
    SwitcherMode mode;
    QStringList expected;
};

// The base is 0 with mentions, 1 for unread and 2 for read, and 3 is added when the name does not
// start with the query. "general" found through its detail "Night Owls" gets 2 + 3 = 5 and follows
// "nightly" with 2. An unread "game-lounge" gets 1 + 3 = 4 for "lou" and follows the read "lounge"
// with 2.
const QueryCase kQueries[] = {
    // A channel with mentions ranks 0, a read one starting with the query 2, an unread one with
    // the query inside 1 + 3.
    {"ranks_of_the_example",
     {place(u"agenda", unread), place(u"general-2"), place(u"general", mentioned)},
     u"gen", SwitcherMode::All, {"general", "general-2", "agenda"}},
    {"query_case_and_spaces_do_not_matter",
     {place(u"Lobby"), place(u"GENERAL")},
     u"  GeN ", SwitcherMode::All, {"GENERAL"}},
    {"cyrillic_folds_its_case",
     {place(u"новости"), place(u"Общий"), place(u"ОБЩАГА", unread)},
     u"общ", SwitcherMode::All, {"ОБЩАГА", "Общий"}},
    {"prefix_before_inside_at_equal_base",
     {place(u"game-lounge"), place(u"lounge")},
     u"lou", SwitcherMode::All, {"lounge", "game-lounge"}},
    {"unread_inside_after_read_prefix",
     {place(u"game-lounge", unread), place(u"lounge")},
     u"lou", SwitcherMode::All, {"lounge", "game-lounge"}},
    // Mentions give 0, the query inside the name 3 more: a read name that starts with it wins.
    {"read_prefix_before_mentioned_inside",
     {place(u"game-lounge", mentioned), place(u"lounge")},
     u"lou", SwitcherMode::All, {"lounge", "game-lounge"}},
    {"equal_ranks_keep_list_order",
     {place(u"gen-b"), place(u"gen-a"), place(u"gen-c")},
     u"gen", SwitcherMode::All, {"gen-b", "gen-a", "gen-c"}},
    {"the_detail_matches_as_inside",
     {place(u"general", read, u"Night Owls"), place(u"nightly")},
     u"night", SwitcherMode::All, {"nightly", "general"}},
    {"cyrillic_detail",
     {place(u"general", read, u"Ночные совы")},
     u"ночн", SwitcherMode::All, {"general"}},
    {"no_match",
     {place(u"general")},
     u"zz", SwitcherMode::All, {}},
    {"mentions_mode_keeps_mentions_only",
     {place(u"gen-1", unread), place(u"gen-2", mentioned), place(u"gen-3")},
     u"gen", SwitcherMode::Mentions, {"gen-2"}},
    {"unread_mode_keeps_unread_and_mentions",
     {place(u"gen-1", unread), place(u"gen-2", mentioned), place(u"gen-3"), place(u"gen-4", muted)},
     u"gen", SwitcherMode::Unread, {"gen-2", "gen-1"}},
};

class SwitcherQuery : public testing::TestWithParam<QueryCase> {};

TEST_P(SwitcherQuery, ListsTheMatchesByRank)
{
    const QueryCase &c = GetParam();
    const SwitcherRows rows = switcherRows(c.places, QString::fromUtf16(c.query), c.mode, std::nullopt, {});
    EXPECT_EQ(names(c.places, rows), c.expected);
    // A query shows neither a back row nor favourites.
    EXPECT_FALSE(rows.hasBack);
    EXPECT_EQ(rows.favorites, 0);
}

INSTANTIATE_TEST_SUITE_P(Switcher, SwitcherQuery, testing::ValuesIn(kQueries),
                         CaseName());

// The last case has both flags: mentions win over unread, so the base is 0 and the rank 0 + 3 = 3,
// not 4.
TEST(SwitcherRank, IsTheBaseAndThreeMoreWhenTheNameDoesNotStartWithTheQuery)
{
    EXPECT_EQ(switcherRank(place(u"general", mentioned), QStringLiteral("gen")), 0);
    EXPECT_EQ(switcherRank(place(u"general-2"), QStringLiteral("gen")), 2);
    EXPECT_EQ(switcherRank(place(u"agenda", unread), QStringLiteral("gen")), 4);
    EXPECT_EQ(switcherRank(place(u"agenda", unread | mentioned), QStringLiteral("gen")), 3);
}

// The names run from room-0 upwards and serve as ids too. Of the flags just unread is taken over,
// and with equal flags the places have equal bases, so the list order decides.
QList<SwitcherPlace> numbered(int count, int flags = read)
{
    QList<SwitcherPlace> places;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("room-%1").arg(i);
        places.append(SwitcherPlace(name, QStringLiteral("hash"), name, QStringLiteral("Server"), (flags & unread) != 0,
                                    false, 0));
    }
    return places;
}

TEST(SwitcherQueryLimit, ModeAllShowsThirtyOtherModesEveryMatch)
{
    // All fifty are unread so that the Unread mode filters none of them out, and the difference
    // between 30 and 50 comes from the limit alone.
    QList<SwitcherPlace> places = numbered(50, unread);
    EXPECT_EQ(switcherRows(places, QStringLiteral("room"), SwitcherMode::All, std::nullopt, {}).rows.size(), 30);
    EXPECT_EQ(switcherRows(places, QStringLiteral("room"), SwitcherMode::Unread, std::nullopt, {}).rows.size(), 50);
}

// "gone" matches no place and is skipped, and "trade" is already the back row, which leaves clips
// and lobby as the two favourites. The rest follow by base: raid 0, news 1, ann 2.
TEST(SwitcherStart, BackFirstThenFavouritesInStoredOrderThenTheRestByBase)
{
    const QList<SwitcherPlace> places = {
        place(u"lobby"),
        place(u"news", unread),
        place(u"raid", mentioned),
        place(u"trade"),
        place(u"ann", read, u"@ann", nullptr),
        place(u"clips"),
    };
    // "trade" is the way back and a favourite: it shows once, as the back row.
    const SwitcherRows rows = switcherRows(places, {}, SwitcherMode::All, QStringLiteral("trade"),
                                           {"clips", "trade", "gone", "lobby"});
    EXPECT_TRUE(rows.hasBack);
    EXPECT_EQ(rows.favorites, 2);
    EXPECT_EQ(names(places, rows), QStringList({"trade", "clips", "lobby", "raid", "news", "ann"}));
}

// A query of spaces counts as empty, and "nowhere" is no place's id, so there is no back row.
TEST(SwitcherStart, WithoutBackOrFavouritesTheFirstTwelveByBase)
{
    QList<SwitcherPlace> places = numbered(20);
    places.append(place(u"late", mentioned));
    const SwitcherRows rows = switcherRows(places, QStringLiteral("   "), SwitcherMode::All, QStringLiteral("nowhere"), {});
    EXPECT_FALSE(rows.hasBack);
    EXPECT_EQ(rows.favorites, 0);
    ASSERT_EQ(rows.rows.size(), 12);
    EXPECT_EQ(places.at(rows.rows.first()).name, u"late");
    // "late" has mentions and moves from the end to the front; the other eleven of the twelve rows
    // are room-0 to room-10 in list order.
    EXPECT_EQ(places.at(rows.rows.last()).name, u"room-10");
}

// The friend has no id to compare with a stored favourite. Although "ann" stands first in the list
// and both bases are equal, "lobby" leads because it is the favourite.
TEST(SwitcherStart, FriendsWithoutAConversationAreNeverTakenForFavourites)
{
    QList<SwitcherPlace> places = {
        SwitcherPlace(std::nullopt, QStringLiteral("user"), QStringLiteral("ann"), QStringLiteral("@ann")),
        place(u"lobby"),
    };
    const SwitcherRows rows = switcherRows(places, {}, SwitcherMode::All, std::nullopt, {"lobby"});
    EXPECT_EQ(names(places, rows), QStringList({"lobby", "ann"}));
}

TEST(SwitcherStart, OtherModesListTheFilteredPlacesByBaseWithoutBackOrFavourites)
{
    const QList<SwitcherPlace> places = {place(u"a", unread), place(u"b"), place(u"c", mentioned), place(u"d", unread)};
    // Both "a" as the way back and "d" as a favourite are given on purpose, to show that this mode
    // ignores them. The order is c with base 0, then a and d, both 1, in list order; b is read and
    // drops out.
    const SwitcherRows unreadRows = switcherRows(places, {}, SwitcherMode::Unread, QStringLiteral("a"), {"d"});
    EXPECT_FALSE(unreadRows.hasBack);
    EXPECT_EQ(unreadRows.favorites, 0);
    EXPECT_EQ(names(places, unreadRows), QStringList({"c", "a", "d"}));
    EXPECT_EQ(names(places, switcherRows(places, {}, SwitcherMode::Mentions, std::nullopt, {})), QStringList{"c"});
}

// "c" has mentions without the unread flag and still counts as unread, giving a, c and d. A place
// with both flags, "d", adds one to each count.
TEST(SwitcherCounts, CountMentionedAndUnreadPlacesWhateverTheQuery)
{
    const QList<SwitcherPlace> places = {place(u"a", unread), place(u"b"), place(u"c", mentioned),
                                         place(u"d", unread | mentioned)};
    const SwitcherCounts counts = switcherCounts(places);
    EXPECT_EQ(counts.mentions, 2);
    EXPECT_EQ(counts.unread, 3);
}

}  // namespace

} // namespace tarvolin
