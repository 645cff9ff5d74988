// The find-a-team page's decisions as tables: store marks and pairs, match texts and levels, the
// filters' listed games, the results' entries with an offered team, the columns by width and the
// action a team offers.
#include "ui/teams/team_facts.h"

#include "api/api.h"
#include "api/models/team_snapshot.h"
#include "l10n/l10n_en.h"
#include "l10n/l10n_ru.h"

#include "support/async.h"
#include "support/named_cases.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;

// Gives each key a member of its own, numbered from 100, so a repeated store stands for two
// members and can be counted twice.
QList<std::pair<QString, QString>> storesOf(const QStringList &keys)
{
    QList<std::pair<QString, QString>> out;
    for (qsizetype i = 0; i < keys.size(); ++i)
        out.append({QString::number(100 + i), keys[i]});
    return out;
}

struct StoreCase
{
    const char *name;
    QStringList stores;       // one per member
    QStringList teamStores;
    std::optional<QString> mine;
    StoreFit fit;
    QStringList marks;
    // The viewer's store comes first and the team's other store second; no value means there is
    // nothing to pair.
    std::optional<StorePair> pair;
};

// Marks come from the members' stores, the most frequent first: one epic and two steam give steam,
// epic. The team's sent stores count only when no member has one. A pair needs a fit other than
// Same and a team store that differs from the viewer's, so steam against steam and epic pairs with
// epic, while steam against steam alone gives none.
const StoreCase kStores[] = {
    {"counted_most_first", {"epic", "steam", "steam"}, {}, std::nullopt, StoreFit::Same, {"steam", "epic"}, std::nullopt},
    {"ties_keep_first_seen", {"epic", "steam"}, {}, std::nullopt, StoreFit::Same, {"epic", "steam"}, std::nullopt},
    {"sent_stores_alone", {}, {"gog"}, std::nullopt, StoreFit::Same, {"gog"}, std::nullopt},
    {"members_win_over_sent", {"steam"}, {"gog"}, std::nullopt, StoreFit::Same, {"steam"}, std::nullopt},
    {"nothing", {}, {}, std::nullopt, StoreFit::Same, {}, std::nullopt},
    {"cross_pair", {}, {"steam", "epic"}, "steam", StoreFit::Cross, {"steam", "epic"}, StorePair{"Steam", "Epic Games"}},
    {"same_fit_no_pair", {}, {"steam", "epic"}, "steam", StoreFit::Same, {"steam", "epic"}, std::nullopt},
    {"only_mine_no_pair", {}, {"steam"}, "steam", StoreFit::Cross, {"steam"}, std::nullopt},
    {"unknown_pair", {}, {"xbox"}, "playstation_store", StoreFit::Unknown, {"xbox"}, StorePair{"PlayStation", "Xbox"}},
    {"none_fit_pair", {"gog"}, {}, "steam", StoreFit::None, {"gog"}, StorePair{"Steam", "GOG"}},
};

class TeamStores : public testing::TestWithParam<StoreCase> {};

TEST_P(TeamStores, MarkAndPair)
{
    const StoreCase &c = GetParam();
    TeamFields team;
    team.stores = storesOf(c.stores);
    team.teamStores = c.teamStores;
    team.myStore = c.mine;
    team.storeFit = c.fit;
    EXPECT_EQ(teamStores(team), c.marks);
    EXPECT_EQ(storePair(team), c.pair);
}

INSTANTIATE_TEST_SUITE_P(Teams, TeamStores, testing::ValuesIn(kStores),
                         CaseName());

TEST(StoreNames, KeepTheirOwnTableAndFallBackToTheKey)
{
    // Several keys may share one name, as both Xbox keys do, and a key outside the table, here
    // itch, is returned unchanged.
    const std::pair<const char *, const char *> names[] = {
        {"steam", "Steam"}, {"epic", "Epic Games"}, {"gog", "GOG"}, {"xbox", "Xbox"},
        {"microsoft_store", "Xbox"}, {"playstation", "PlayStation"}, {"playstation_store", "PlayStation"},
        {"itch", "itch"}};
    for (const auto &[key, name] : names)
        EXPECT_EQ(storeName(key), name) << key;
    EXPECT_EQ(storeIcon("xbox"), "gamepad");
    EXPECT_EQ(storeIcon("microsoft_store"), "gamepad");
    EXPECT_EQ(storeIcon("itch"), "gamepad");
    EXPECT_EQ(storeIcon("steam"), "steam");
}

struct LevelCase
{
    qsizetype n;
    int bars;
    const char16_t *english;
    const char16_t *russian;
};

// The bars follow the number of matches but stay between 1 and 3: none still lights one bar, and 7
// light three. The wording changes at the same steps.
const LevelCase kLevels[] = {
    {0, 1, u"A little in common", u"Немного общего"},
    {1, 1, u"A little in common", u"Немного общего"},
    {2, 2, u"Something in common", u"Есть общее"},
    {3, 3, u"Much in common", u"Много общего"},
    {7, 3, u"Much in common", u"Много общего"},
};

TEST(MatchLevels, NameAndLightTheMeter)
{
    for (const LevelCase &c : kLevels) {
        EXPECT_EQ(meterLevel(c.n), c.bars) << c.n;
        EXPECT_EQ(matchLevel(L10nEn::instance(), c.n), QString::fromUtf16(c.english)) << c.n;
        EXPECT_EQ(matchLevel(L10nRu::instance(), c.n), QString::fromUtf16(c.russian)) << c.n;
    }
}

TEST(TeamMatches, NameTheTeamsStoreFirstAndFollowTheReasons)
{
    const L10n &en = L10nEn::instance();
    TeamFields team;
    team.myStore = QStringLiteral("steam");
    // One member each is a tie, so epic, seen first, is the team's leading store.
    team.stores = storesOf({"epic", "steam"});
    team.storeFit = StoreFit::Cross;
    team.reasons = {TeamReason::FriendInside, TeamReason::SameHours};
    // With the third argument false the list is empty, although the team has both a crossplay fit
    // and reasons.
    EXPECT_TRUE(teamMatches(en, team, false).isEmpty());
    const QStringList texts = teamMatches(en, team, true);
    EXPECT_EQ(texts, (QStringList{"Crossplay between Epic Games and Steam", "A friend is on the team",
                                  "You play at the same hours"}));
    EXPECT_EQ(teamMatches(L10nRu::instance(), team, true).first(), "Кроссплей Epic Games и Steam");
    // The plate spells out two texts and counts the others, so three texts end in "1 more". Only
    // the first letter of each is lowered, which keeps the store names' capitals.
    EXPECT_EQ(matchPlateTail(en, texts), "crossplay between Epic Games and Steam, a friend is on the team · 1 more");
    EXPECT_EQ(matchPlateTail(en, {"Room for all of you"}), "room for all of you");

    team.storeFit = StoreFit::Same;
    team.reasons = {};
    EXPECT_TRUE(teamMatches(en, team, true).isEmpty());
    // The fourth argument adds a line for a matching store, which is otherwise left out. It names
    // the team's leading store.
    EXPECT_EQ(teamMatches(en, team, true, true), QStringList{"The same store: Epic Games"});
}

TEST(ListedGames, PutChosenFirstThenTheBusiestAndCut)
{
    QHash<QString, std::int64_t> all;
    QHash<QString, QString> names;
    // Game 1 gets 10 teams and game 7 gets 70, with names from Game B to Game H, so a higher id
    // means a busier game. The inserts below replace two names and drop game 1's count to 1.
    for (int i = 1; i <= 7; ++i) {
        const QString id = QString::number(i);
        all.insert(id, 10 * i);
        names.insert(id, QStringLiteral("Game ") + QChar(u'A' + i));
    }
    names.insert(QStringLiteral("3"), QStringLiteral("Apex"));
    names.insert(QStringLiteral("5"), QStringLiteral("Snap"));
    all.insert(QStringLiteral("1"), 1);
    EXPECT_EQ(listedGames(all, {}, names, {}, false), (QStringList{"7", "6", "5", "4", "3", "2"}));
    // A chosen game takes one of the six places, so game 2 falls off the end.
    EXPECT_EQ(listedGames(all, {"1"}, names, {}, false), (QStringList{"1", "7", "6", "5", "4", "3"}));
    EXPECT_EQ(listedGames(all, {}, names, {}, true).size(), 7);
    // The search text is trimmed and matched without case anywhere in the name: "aP" finds Snap,
    // with 50 teams, before Apex, with 30. Chosen game 1 stays although Game B does not match.
    EXPECT_EQ(listedGames(all, {"1"}, names, QStringLiteral(" aP "), true), (QStringList{"1", "5", "3"}));
    names.remove(QStringLiteral("2"));
    // A game without a known name cannot match a search, even when the full list is asked for.
    EXPECT_FALSE(listedGames(all, {}, names, QStringLiteral("game"), true).contains("2"));
}

struct FilterCountCase
{
    const char *name;
    void (*change)(TeamFilter &);
    int count;
};

// A condition counts when it differs from its default, and fields that belong together count once:
// turning off both open and request gives 1. In the last case two games make one condition, and
// the two switches bring it to 3.
const FilterCountCase kFilterCounts[] = {
    {"defaults", [](TeamFilter &) {}, 0},
    {"search_text_not_counted", [](TeamFilter &f) { f.q = "raid"; }, 0},
    {"company_6", [](TeamFilter &f) { f.company = 6; }, 1},
    {"both_entries_off_once", [](TeamFilter &f) { f.open = f.request = false; }, 1},
    {"goal_back_to_any", [](TeamFilter &f) { f.goal = TeamGoal::Win; f.goal = TeamGoal::Any; }, 0},
    {"three", [](TeamFilter &f) { f.games = {"1", "2"}; f.noMic = true; f.sureStore = true; }, 3},
};

TEST(TeamFilterCount, CountsConditionsNotFields)
{
    for (const FilterCountCase &c : kFilterCounts) {
        TeamFilter filter;
        c.change(filter);
        EXPECT_EQ(filter.count(), c.count) << c.name;
        filter.reset();
        EXPECT_EQ(filter.count(), 0) << c.name;
    }
}

struct LayoutCase
{
    int width;
    double scale;
    bool filters, team;
    int filtersWidth, teamWidth;
    bool boxed;
};

// The filters appear from 720 and the team from 1100, both measured as width over scale: 1100 at
// 1.25 is 880, so the team goes. The team's width is three tenths of the real width, rounded down
// and held between 360 and 460: 1399 gives 419, 1100 would give 330 and gets 360, 1800 gets 460.
// The filters widen from 256 to 280 at 1400. Widths are filled in even for a column that is not
// shown.
const LayoutCase kLayouts[] = {
    {719, 1, false, false, 256, 360, false},
    {720, 1, true, false, 256, 360, false},
    {1099, 1, true, false, 256, 360, false},
    {1100, 1, true, true, 256, 360, false},
    {1100, 1.25, true, false, 256, 360, false},
    {1200, 1, true, true, 256, 360, false},
    {1399, 1, true, true, 256, 419, false},
    {1400, 1, true, true, 280, 420, false},
    {1500, 1, true, true, 280, 450, false},
    {1800, 1, true, true, 280, 460, true},
    {1200, 1.5, true, false, 256, 360, false},
    {900, 1.5, false, false, 256, 360, false},
};

TEST(FindLayouts, ColumnsFollowTheWidthOverTheTextScale)
{
    for (const LayoutCase &c : kLayouts) {
        const FindLayout layout = findLayout(c.width, c.scale);
        const auto where = testing::Message() << c.width << " at " << c.scale;
        EXPECT_EQ(layout.filters, c.filters) << where;
        EXPECT_EQ(layout.team, c.team) << where;
        EXPECT_EQ(layout.filtersWidth, c.filtersWidth) << where;
        EXPECT_EQ(layout.teamWidth, c.teamWidth) << where;
        EXPECT_EQ(layout.boxed, c.boxed) << where;
        EXPECT_EQ(layout.width, std::min(c.width, kMaxWidth)) << where;
    }
    EXPECT_TRUE(searchBesideSort(640, 1));
    EXPECT_FALSE(searchBesideSort(639, 1));
    // 900 over 1.5 is 600, under the 640 that the search needs to stand beside the sort.
    EXPECT_FALSE(searchBesideSort(900, 1.5));
}

struct ActionCase
{
    const char *name;
    bool inside;
    bool inRoster;
    bool admitted;
    bool asked;
    SearchEntry outside;
    std::int64_t occupied;   // of 4
    TeamAction view;
    TeamRowAction row;
};

// The order of the rules shows in the mixed cases. Being inside wins over a full team, and a full
// team wins over a request already sent. An admitted viewer joins a team that others must ask. The
// view and the row part on two points: an invite-only team that was asked reads InviteOnly in the
// view but Requested in the row, and a full team leaves the row without any action.
const ActionCase kActions[] = {
    {"inside_joins_voice", true, true, false, false, SearchEntry::Invite, 4, TeamAction::JoinVoice, TeamRowAction::None},
    {"open_joins", false, false, false, false, SearchEntry::Open, 2, TeamAction::Join, TeamRowAction::Join},
    {"request_asks", false, false, false, false, SearchEntry::Request, 2, TeamAction::Ask, TeamRowAction::Ask},
    {"admitted_joins", false, false, true, false, SearchEntry::Request, 2, TeamAction::Join, TeamRowAction::Join},
    {"asked_waits", false, false, false, true, SearchEntry::Request, 2, TeamAction::Requested, TeamRowAction::Requested},
    {"asked_invite_only", false, false, false, true, SearchEntry::Invite, 2, TeamAction::InviteOnly, TeamRowAction::Requested},
    {"invite_only", false, false, false, false, SearchEntry::Invite, 1, TeamAction::InviteOnly, TeamRowAction::InviteOnly},
    {"full", false, false, false, false, SearchEntry::Open, 4, TeamAction::NoPlaces, TeamRowAction::None},
    {"full_asked", false, false, false, true, SearchEntry::Request, 4, TeamAction::NoPlaces, TeamRowAction::None},
};

class TeamActionCases : public testing::TestWithParam<ActionCase> {};

TEST_P(TeamActionCases, FitTheViewersSituation)
{
    const ActionCase &c = GetParam();
    const QString me = QStringLiteral("42");
    GameSearch team(QStringLiteral("900"), QStringLiteral("1"), QStringLiteral("7"), SearchScope::Everywhere, 4);
    team.inside = c.inside;
    team.occupied = c.occupied;
    team.outsideEntry = c.outside;
    team.roster = {QStringLiteral("7")};
    if (c.inRoster)
        team.roster.append(me);
    if (c.admitted)
        team.admitted.insert(me);
    if (c.asked)
        team.applicants.insert(me);
    const SearchEntry shown = shownEntry(team, me, std::nullopt);
    // Admission turns the entry into Open for this viewer alone; both actions below are given that
    // entry, not the team's own setting.
    EXPECT_EQ(shown, c.admitted ? SearchEntry::Open : c.outside);
    EXPECT_EQ(teamAction(team, me, team.roster, shown), c.view);
    EXPECT_EQ(rowAction(team, me, team.roster, shown), c.row);
}

INSTANTIATE_TEST_SUITE_P(Teams, TeamActionCases, testing::ValuesIn(kActions),
                         CaseName());

TEST(Sorts, BestFitNeedsAPersonalList)
{
    // Only the best-fit order depends on a personal list; without one it falls back to the
    // freshest first, while Almost is kept.
    EXPECT_EQ(effectiveSort(TeamSort::Fit, false), TeamSort::Fresh);
    EXPECT_EQ(effectiveSort(TeamSort::Fit, true), TeamSort::Fit);
    EXPECT_EQ(effectiveSort(TeamSort::Almost, false), TeamSort::Almost);
    EXPECT_EQ(sortName(L10nRu::instance(), TeamSort::Almost), "Почти собраны");
}

// The entries of a finder fed pages by the fake backend.
class Entries : public testing::Test
{
protected:
    Entries() { api.setLimits({.head = 2s}); }

    static QByteArray team(const QByteArray &id, const QByteArray &game)
    {
        return R"({"id":")" + id + R"(","room_id":"9)" + id + R"(","game_id":")" + game
               + R"(","revision":1,"size":4,"scope":"everywhere"})";
    }

    // `listed` are the games of the games listing, which names the groups without loaded teams.
    void load(const QByteArrayList &teams, const QByteArray &perGame, const QByteArray &listed = "[]")
    {
        // The per-game counts are given apart from the teams, so a test can claim more teams for a
        // game than it loads. The null cursor makes this the last page.
        backend.on("GET", "/api/v1/game-sessions",
                   FakeReply::json(200, R"({"items":[)" + teams.join(',') + R"(],"per_game":)" + perGame
                                            + R"(,"total":9,"personal":true,"cursor":null})"));
        backend.on("GET", "/api/v1/game-sessions/games",
                   FakeReply::json(200, R"({"items":)" + listed + R"(,"cursor":null})"));
        // Tests read the entries as soon as load() returns, so the refresh has to be finished
        // here.
        runTask(finder.refresh());
    }

    QStringList shown(const GameSearch *offered = nullptr) const
    {
        QStringList out;
        for (const ResultEntry &entry : resultEntries(finder, offered).entries) {
            switch (entry.kind) {
            case ResultEntry::Kind::Team:
                out.append(QStringLiteral("team ") + entry.team->id.value_or("-"));
                break;
            case ResultEntry::Kind::Game:
                out.append(QStringLiteral("game ") + entry.gameId + u':' + QString::number(entry.count));
                break;
            case ResultEntry::Kind::More:
                out.append(QStringLiteral("more ") + entry.gameId + u':' + QString::number(entry.count));
                break;
            }
        }
        return out;
    }

    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    // Declared before the finder, whose callback fills it, so it is destroyed after the finder.
    // Tests also take their offered team from it.
    QHash<QString, std::shared_ptr<GameSearch>> held;
    TeamFinder finder{api,
                      [this](const TeamSnapshot &item) {
                          // A reference to the map's slot: the same id in a later load updates the
                          // held team, and pointers to it stay good.
                          auto &search = held[item.id];
                          if (!search)
                              search = std::make_shared<GameSearch>(item.roomId, item.gameId, QString(),
                                                                    SearchScope::Server, 2);
                          search->receive(item);
                          return search;
                      },
                      [](QStringList) -> QCoro::Task<> { co_return; }};
};

TEST_F(Entries, OneGameIsRowsAlone)
{
    load({team("1", "11"), team("2", "11")}, R"({"11":2})");
    EXPECT_EQ(shown(), (QStringList{"team 1", "team 2"}));
    EXPECT_EQ(resultEntries(finder, held.value("1").get()).entries.size(), 1);
}

TEST_F(Entries, GroupsOpenTheFirstGameAndLinkTheRest)
{
    load({team("1", "11"), team("2", "11"), team("3", "22")}, R"({"11":7,"22":1,"33":3})",
         R"([{"game_id":"11"},{"game_id":"22"},{"game_id":"33"}])");
    // Game 11 opens with its two loaded teams, and its "more" line carries the game's full 7, not
    // the 5 that are left. Game 22 stays a closed head although team 3 is loaded, and game 33 has
    // no loaded team, so it is known from the counts and the games listing.
    EXPECT_EQ(shown(), (QStringList{"game 11:7", "team 1", "team 2", "more 11:7", "game 22:1", "game 33:3"}));
    const ResultEntries list = resultEntries(finder, nullptr);
    // The six entries make the whole count, as there are no bones and no failure row to add.
    EXPECT_EQ(list.count(), 6);
    EXPECT_EQ(list.bones, 0);
    EXPECT_FALSE(list.failureRow);
}

TEST_F(Entries, LeaveTheOfferedTeamOutOfRowsAndCounts)
{
    load({team("1", "11"), team("3", "22")}, R"({"11":1,"22":2,"33":3})",
         R"([{"game_id":"11"},{"game_id":"22"},{"game_id":"33"}])");
    // Its game's only team is the offer: no head at all.
    EXPECT_EQ(shown(held.value("1").get()), (QStringList{"game 22:2", "game 33:3"}));
    // An offer that is not loaded takes nothing from its game's count.
    GameSearch elsewhere(QStringLiteral("777"), QStringLiteral("33"), {}, SearchScope::Everywhere, 4);
    EXPECT_EQ(gameCount(finder, QStringLiteral("33"), &elsewhere), 3);
    // One team in the count less the loaded offer leaves 0, which is why the head disappears
    // above.
    EXPECT_EQ(gameCount(finder, QStringLiteral("11"), held.value("1").get()), 0);
}

TEST_F(Entries, FailedFirstLoadHoldsOnlyTheFailureRow)
{
    backend.on("GET", "/api/v1/game-sessions", FakeReply::json(500, R"({"error":"internal"})"));
    runTask(finder.refresh());
    const ResultEntries list = resultEntries(finder, nullptr);
    EXPECT_TRUE(list.entries.isEmpty());
    EXPECT_TRUE(list.failureRow);
    // The failure row counts as a row itself, so the list has length 1 with no entries.
    EXPECT_EQ(list.count(), 1);
}

} // namespace

} // namespace tarvolin
