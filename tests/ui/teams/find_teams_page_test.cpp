// The find-a-team page over the fake backend: its columns by width and text scale, paging at the
// end of the list, hiding with its undo, the notice of new teams, joining a team's room through
// the voice engine, and a failed first load that offers a retry.
#include "ui/teams/find_teams_page.h"

#include "ui/common/icon_action.h"

#include "design_system/theme.h"
#include "state/store/place.h"
#include "state/teams/teams.h"
#include "ui/common/snack_bars.h"
#include "ui/teams/results_column.h"
#include "ui/teams/team_row.h"
#include "ui/voice/room_fixture.h"

#include "support/wait_until.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

constexpr const char *kList = "/api/v1/game-sessions";
constexpr const char *kGames = "/api/v1/game-sessions/games";

// The room id is a 9 put before the team's id, so team 1 has room 91, the channel the joining test
// serves. Leader 2 is alone in the roster, which leaves the viewer, whose id is 1, outside a team
// of four with one place taken. `rest` is raw JSON members without a leading comma.
QByteArray team(int id, const QByteArray &game = "730001", const QByteArray &rest = {})
{
    const QByteArray n = QByteArray::number(id);
    QByteArray json = R"({"id":")" + n + R"(","room_id":"9)" + n + R"(","game_id":")" + game
                      + R"(","revision":1,"size":4,"scope":"everywhere","leader_id":"2","roster":["2"],"occupied":1)";
    if (!rest.isEmpty())
        json += "," + rest;
    return json + "}";
}

// `perGame` and `cursor` are pasted in as raw JSON, so a real cursor has to bring its own quotes,
// as the paging test's does, while the default stays a bare null. A `total` of 0 falls back to the
// number of teams given: two teams report 2.
QByteArray page(const QByteArrayList &teams, const QByteArray &perGame, const QByteArray &cursor = "null",
                int total = 0)
{
    return R"({"items":[)" + teams.join(',') + R"(],"per_game":)" + perGame + R"(,"total":)"
           + QByteArray::number(total ? total : int(teams.size())) + R"(,"personal":true,"cursor":)" + cursor + "}";
}

// Ids run up to `from + count - 1`: teams(21, 20) gives 21 to 40, which follows teams(1, 20)
// without a shared id.
QByteArrayList teams(int from, int count)
{
    QByteArrayList out;
    for (int i = 0; i < count; ++i)
        out.append(team(from + i));
    return out;
}

class FindTeams : public RoomFixture
{
protected:
    FindTeams()
    {
        // The store's own team sessions, so commands and the list go to the backend.
        WorkspaceServices own = loggedServices();
        own.teams.reset();
        own.teamFinder.reset();
        // Assigning over the old workspace would build the new one while the old was still alive
        // on the same api and gateway; the reset ends it first.
        store.reset();
        store = std::make_unique<Workspace>(api, gateway, Me{.id = "1", .displayName = "Me"}, preferences, timing,
                                            std::move(own));
        QObject::connect(store.get(), &Workspace::changed, store.get(), [this] { ++changes; });
        backend.on("GET", "/api/v1/game-cards",
                   FakeReply::json(200, R"({"items":[{"id":"730001","titles":{"en":"Night Raid"}},)"
                                        R"({"id":"730002","titles":{"en":"Star Drift"}}]})"));
        backend.on("GET", kGames, FakeReply::json(200, R"({"items":[],"cursor":null})"));
        // With no margins the page gets the window's full width, so the widths given to resize()
        // are the ones the layout is checked against.
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
    }

    ~FindTeams() override
    {
        // The page was handed the store and the voice engine, which the base fixture destroys
        // after this body, so the page has to go first. If a test has no page, the pointer is null
        // and the delete does nothing.
        delete shown;
        // The width test applies other text scales; the theme outlives the fixture, so scale 1 is
        // put back for the tests that follow.
        TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark), false);
    }

    void open(int width, int height = 700, std::function<void()> onStartTeam = {})
    {
        window.resize(width, height);
        shown = new FindTeamsPage(*store, {.voice = &voice, .onStartTeam = std::move(onStartTeam)}, &window);
        window.layout()->addWidget(shown);
        window.show();
        const TeamFinder &finder = store->teams().finder();
        // A failed load ends the wait as well as a good one, so the retry test can open its page
        // through here too.
        ASSERT_TRUE(waitUntil([&] { return !finder.loading() && (finder.loaded() || finder.failed()); }));
        settle();
    }

    // Lets the page's rebuild after the last notice run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QList<TeamRow *> rows() const
    {
        // Tests read these rows by position, so the order of the list widget's children has to
        // match the order on screen.
        return shown->results()->list()->widget()->findChildren<TeamRow *>();
    }

    // Finds the first widget of that type and name that no hidden parent below the window hides,
    // or null. Existing but hidden widgets are passed over, so a null check covers both "not
    // built" and "not shown". The type matters where one name serves two classes, as with the
    // start button.
    template<typename W = QWidget>
    W *visible(const char *name) const
    {
        for (W *widget : shown->findChildren<W *>(QString::fromLatin1(name))) {
            if (widget->isVisibleTo(&window))
                return widget;
        }
        return nullptr;
    }

    QPointer<FindTeamsPage> shown;
};

struct ColumnCase
{
    int width;
    double scale;
    bool filters, team;
};

TEST_F(FindTeams, ColumnsFollowTheWidthOverTheTextScale)
{
    // The width divided by the text scale decides the columns: 1200 at 1.5 behaves as 800, which
    // has room for the filters but not the team, and 900 at 1.5 behaves as 600, which has room for
    // neither.
    const ColumnCase cases[] = {
        {700, 1, false, false}, {900, 1, true, false}, {1200, 1, true, true}, {1800, 1, true, true},
        {1200, 1.5, true, false}, {900, 1.5, false, false}};
    backend.on("GET", kList, FakeReply::json(200, page({team(1), team(2)}, R"({"730001":2})")));
    ready(readyJson(kGuilds, R"("features":["game_sessions"])"));
    open(700);
    for (const ColumnCase &c : cases) {
        const auto where = testing::Message() << c.width << " at " << c.scale;
        TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark, {}, c.scale), false);
        window.resize(c.width, 700);
        ASSERT_TRUE(waitUntil([&] { return shown->shownLayout().filters == c.filters
                                           && shown->shownLayout().team == c.team; })) << where;
        settle();
        EXPECT_EQ(visible("team-filters") != nullptr, c.filters) << where;
        EXPECT_EQ(visible("filters-button") != nullptr, !c.filters) << where;
        EXPECT_EQ(visible("team-column") != nullptr, c.team) << where;
        // The side column shows the first team; rows then carry no join button.
        EXPECT_EQ(shown->shownTeam() != nullptr, c.team) << where;
        // The join button is checked where the side column is shown and at 700; the other cases
        // leave it unchecked.
        if (c.team || c.width == 700) {
            EXPECT_EQ(visible("row-action") != nullptr, !c.team) << where;
        }
        if (c.team) {
            EXPECT_EQ(shown->shownTeam()->id, "1") << where;
        }
        EXPECT_EQ(rows().size(), 2) << where;
    }
    // The last case was 900 at 1.5: the layout reports real pixels, not the 600 it compares with.
    EXPECT_EQ(shown->shownLayout().width, 900);
    window.resize(1800, 700);
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark), false);
    ASSERT_TRUE(waitUntil([&] { return shown->shownLayout().boxed; }));
    EXPECT_EQ(shown->shownLayout().teamWidth, 460);
}

TEST_F(FindTeams, AFailedFirstLoadOffersRetryNotAnEmptyAnswer)
{
    backend.on("GET", kList, FakeReply::json(500, R"({"error":"internal"})"));
    ready(readyJson(kGuilds, R"("features":["game_sessions"])"));
    open(900);
    EXPECT_NE(visible("load-failed"), nullptr);
    EXPECT_EQ(visible("no-teams"), nullptr);
    EXPECT_EQ(visible("nobody"), nullptr);

    backend.on("GET", kList, FakeReply::json(200, page({team(1)}, R"({"730001":1})")));
    auto *retry = visible<QPushButton>("load-retry");
    ASSERT_NE(retry, nullptr);
    retry->click();
    // The comma runs settle() on every poll before the rows are counted, so a rebuild queued by
    // the reply gets its turn while the test waits.
    ASSERT_TRUE(waitUntil([&] { return settle(), rows().size() == 1; }));
    EXPECT_EQ(visible("load-failed"), nullptr);
    // One request for the failed load and one for the click: nothing retried by itself.
    EXPECT_EQ(backend.requestsTo("GET", kList).size(), 2);
}

TEST_F(FindTeams, StartsATeamFromTheHeaderAndFromTheEmptyAnswer)
{
    backend.on("GET", kList, FakeReply::json(200, page({}, "{}")));
    ready(readyJson(kGuilds, R"("features":["game_sessions"])"));
    int started = 0;
    open(900, 700, [&] { ++started; });
    auto *header = visible<QPushButton>("find-teams-start");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), "Start a team");
    header->click();
    ASSERT_NE(visible("nobody"), nullptr);
    auto *own = visible<QPushButton>("nobody-start");
    ASSERT_NE(own, nullptr);
    own->click();
    EXPECT_EQ(started, 2);
    // A narrow window has the icon action.
    window.resize(560, 700);
    // The name stays the same and only the class changes, so the search by type is what tells the
    // icon from the text button.
    ASSERT_TRUE(waitUntil([&] { return settle(), visible<IconAction>("find-teams-start") != nullptr; }));
}

TEST_F(FindTeams, AsksForTheNextPageNearTheEnd)
{
    // The one-time reply answers the first request and carries the cursor; the standing reply
    // below answers the next one and ends the list with a null cursor. Both report 40 in total.
    backend.once("GET", kList, FakeReply::json(200, page(teams(1, 20), R"({"730001":40})", R"("c2")", 40)));
    backend.on("GET", kList, FakeReply::json(200, page(teams(21, 20), R"({"730001":40})", "null", 40)));
    ready(readyJson(kGuilds, R"("features":["game_sessions"])"));
    open(900, 640);
    QScrollBar *bar = shown->results()->list()->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return settle(), bar->maximum() > 0; }));
    ASSERT_EQ(backend.requestsTo("GET", kList).size(), 1) << "a list taller than the window fills nothing";
    // The filters' rows stay while only the list changes: one made anew under a press loses it.
    QPointer<QWidget> pick;
    for (QWidget *row : shown->findChildren<QWidget *>(QStringLiteral("filter-pick"))) {
        if (row->accessibleName() == u"Right away")
            pick = row;
    }
    ASSERT_TRUE(pick);
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return settle(), rows().size() == 40; }));
    const QList<FakeRequest> asked = backend.requestsTo("GET", kList);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].query.contains("cursor=c2")) << asked[1].query.toStdString();
    EXPECT_TRUE(pick) << "the filters were made anew for a page of the list";
}

TEST_F(FindTeams, HidesATeamUntilUndo)
{
    backend.on("GET", kList, FakeReply::json(200, page({team(1), team(2), team(3)}, R"({"730001":3})")));
    backend.on("PUT", "/api/v1/game-sessions/2/hidden", FakeReply::raw(204));
    backend.on("DELETE", "/api/v1/game-sessions/2/hidden", FakeReply::raw(204));
    ready(readyJson(kGuilds, R"("features":["game_sessions"])"));
    open(1200);
    rows()[1]->setFocus(Qt::TabFocusReason);
    // Focus alone moves the side column to team 2. Hiding has to wait for that, as the button
    // there acts on the shown team.
    ASSERT_TRUE(waitUntil([&] { return settle(), shown->shownTeam() && shown->shownTeam()->id == "2"; }));
    auto *hide = visible<QAbstractButton>("team-hide");
    ASSERT_NE(hide, nullptr);
    hide->click();
    settle();
    SnackBars *bars = SnackBars::find(&window);
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->shownText(), "The team is hidden");
    EXPECT_EQ(bars->shownAction(), "Undo");
    const auto ids = [&] {
        QStringList out;
        for (TeamRow *row : rows())
            out.append(row->search()->id.value_or("-"));
        return out;
    };
    ASSERT_TRUE(waitUntil([&] { return settle(), ids() == QStringList{"1", "3"}; }));
    // The row's removal and the request are awaited apart, so the test does not depend on which
    // comes first.
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("PUT", "/api/v1/game-sessions/2/hidden").size() == 1; }));
    bars->pressAction();
    ASSERT_TRUE(waitUntil([&] { return settle(), ids() == (QStringList{"1", "2", "3"}); }));
    EXPECT_TRUE(waitUntil([&] { return backend.requestsTo("DELETE", "/api/v1/game-sessions/2/hidden").size() == 1; }));
}

TEST_F(FindTeams, ShowingNewTeamsReloadsFromTheTop)
{
    backend.on("GET", kList, FakeReply::json(200, page({team(1)}, R"({"730001":1})")));
    ready(readyJson(kGuilds, R"("features":["game_sessions"])"));
    open(900);
    store->teams().finder().notice(5);
    QPushButton *show = nullptr;
    ASSERT_TRUE(waitUntil([&] { return settle(), (show = visible<QPushButton>("arrived-show")) != nullptr; }));
    // The new answer is set after the notice has appeared and before the click, so team 4 can come
    // only from the reload.
    backend.on("GET", kList, FakeReply::json(200, page({team(4), team(1)}, R"({"730001":2})")));
    show->click();
    ASSERT_TRUE(waitUntil([&] { return settle(), rows().size() == 2; }));
    EXPECT_EQ(visible("arrived"), nullptr);
    // The opening load and the click make two, so the notice itself fetched nothing.
    EXPECT_EQ(backend.requestsTo("GET", kList).size(), 2);
    EXPECT_EQ(store->teams().finder().arrived(), 0);
}

TEST_F(FindTeams, JoiningEntersTheTeamRoomAndItsVoice)
{
    backend.on("GET", kList,
               FakeReply::json(200, page({team(1, "730001", R"("outside_entry":"open")")}, R"({"730001":1})")));
    // The helper writes revision 1 itself, so that member is cut out and the revision 2 passed in
    // is the one left. The roster gains the viewer, id 1, as it would after a join that the server
    // accepted.
    backend.on("POST", "/api/v1/game-sessions/1/commands",
               FakeReply::json(200, team(1, "730001", R"("outside_entry":"open","inside":true,"revision":2,"occupied":2)")
                                        .replace("\"revision\":1,", "")
                                        .replace(R"("roster":["2"])", R"("roster":["2","1"])")));
    backend.on("POST", "/api/v1/channels/91/voice", FakeReply::json(200, ticketJson("91")));
    ready(readyJson(kGuilds, R"("features":["game_sessions"])"));
    open(900);
    auto *join = visible<QPushButton>("row-action");
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->text(), "Join");
    join->click();
    ASSERT_TRUE(waitUntil([&] { return voice.phase() == VoicePhase::Connected; }));
    EXPECT_EQ(voice.channelId(), "91");
    EXPECT_TRUE(store->place().teamRoomShown());
    ASSERT_TRUE(store->place().teamRoom());
    // The name joins a fixed word with the title that the game card gives for 730001, and the
    // voice limit below is the team's size.
    EXPECT_EQ(store->place().teamRoom()->name, "Team · Night Raid");
    EXPECT_EQ(store->place().teamRoom()->voiceLimit, 4);
    const QList<FakeRequest> commands = backend.requestsTo("POST", "/api/v1/game-sessions/1/commands");
    ASSERT_EQ(commands.size(), 1);
    EXPECT_TRUE(commands[0].body.contains(R"("action":"join")")) << commands[0].body.toStdString();
}

} // namespace

} // namespace tarvolin
