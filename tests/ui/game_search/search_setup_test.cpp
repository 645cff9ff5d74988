// The search setup over the fake backend: its first values, the summary of the closed options,
// the sizes it accepts, the footer, and what a save sends: a new team with or without its origin
// room, or the "change" of the room's kept search.
#include "ui/game_search/search_setup.h"

#include "ui/game_search/find_players.h"

#include "design_system/segments.h"
#include "l10n/l10n.h"
#include "support/named_cases.h"
#include "support/wait_until.h"
#include "team_room_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarvolin {

namespace {

// The form's own rules are checked first, with tables of plain SetupForm values and no window. The
// save tests then drive a real SearchSetup: readyTeams() fills the store with the room and its
// kept team, open() builds the widget from that store, and done() sends the form to the fake
// backend. Replies are registered before done(), and the tests wait for a callback before they
// read the posted body. The last test goes through FindPlayers, which holds a setup and swaps it
// when the game changes.
struct SummaryCase
{
    const char *name;
    SetupForm form;
    const char *expected;
};

SetupForm form(bool hasGuild, SearchScope scope)
{
    SetupForm made;
    made.hasGuild = hasGuild;
    made.scope = scope;
    return made;
}

// Takes the form by value and returns the changed copy, so a table row can set extra fields inside
// its initializer.
SetupForm with(SetupForm made, const std::function<void(SetupForm &)> &change)
{
    change(made);
    return made;
}

// The entry part comes first and the others follow, joined by a middle dot; options left at their
// defaults add nothing. The entry part splits in two only for a guild with the scope Everywhere,
// where members and outsiders enter differently.
const SummaryCase kSummaries[] = {
    {"no_server", form(false, SearchScope::Everywhere), "Entry: by request"},
    {"server_and_outsiders", form(true, SearchScope::Everywhere), "Yours: right away, others: by request"},
    {"server_only", form(true, SearchScope::Server), "Entry: right away"},
    {"everything", with(form(true, SearchScope::Server), [](SetupForm &f) {
         f.local = SearchEntry::Invite;
         f.goal = TeamGoal::Win;
         f.voice = true;
         f.hide = true;
         f.terms = QStringLiteral("Hazard 4");
     }), "Entry: by invitation · to win · microphone needed · hide the members · description set"},
    {"blank_description", with(form(false, SearchScope::Everywhere), [](SetupForm &f) {
         f.goal = TeamGoal::Chill;
         // Three spaces are not an empty string, yet the summary must not say "description set":
         // blank terms count as none.
         f.terms = QStringLiteral("   ");
     }), "Entry: by request · to relax"},
};

class SetupSummaries : public testing::TestWithParam<SummaryCase> {};

TEST_P(SetupSummaries, JoinTheParts)
{
    EXPECT_EQ(GetParam().form.summary(L10n::of()), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(SearchSetup, SetupSummaries, testing::ValuesIn(kSummaries), CaseName());

TEST(SetupSizes, TypedSizesAreReadWithinSixteen)
{
    struct Row { const char *typed; std::int64_t size; bool saves; };
    // Too large a number is cut to 16 and stays savable. "1" and an empty field keep their values,
    // 1 and 0, so the typing is not overwritten, but they block the save until the size reaches 2.
    const Row rows[] = {{"1", 1, false}, {"", 0, false}, {"37", 16, true}, {"16", 16, true}, {"2", 2, true}};
    for (const Row &row : rows) {
        SetupForm f;
        f.typeCount(QString::fromLatin1(row.typed));
        EXPECT_EQ(f.size, row.size) << row.typed;
        EXPECT_EQ(f.canSave(), row.saves) << row.typed;
    }
}

class SearchSetupSave : public TeamRoom
{
protected:
    // Runs before the base fixture's members are destroyed, so the setup goes while the window and
    // store still exist. Deleting a child also takes it off its parent, so the window won't delete
    // it again.
    ~SearchSetupSave() override { delete setup; }

    // Call it after readyTeams(): lounge() dereferences the room found in the store. It overwrites
    // the setup pointer, so a second call needs the earlier setup deleted first.
    void open(std::function<void(const std::shared_ptr<GameSearch> &)> onCreate = {})
    {
        setup = new SearchSetup(*store, {.room = lounge(), .gameId = QStringLiteral("730001"),
                                         .onChangeGame = [] {}, .onCreate = std::move(onCreate),
                                         .onClose = [this] { ++closed; }},
                                &window);
    }
    QString text(const char *name) { return shownText(setup, name); }
    // Gives the last body posted to the path, or an empty object if none was. A check that a key
    // is absent would pass on that empty object, so the tests pair it with a value the body must
    // hold.
    QJsonObject sentTo(const char *path)
    {
        const QList<FakeRequest> sent = backend.requestsTo("POST", path);
        return sent.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(sent.last().body).object();
    }

    SearchSetup *setup = nullptr;
    int closed = 0;
};

TEST_F(SearchSetupSave, AloneInTheRoomStartsASearchWithItsOrigin)
{
    readyTeams({}, {voiceStateJson("1")});
    open();
    EXPECT_EQ(setup->mainButton()->text(), "Start search");
    EXPECT_EQ(text("setup-footer-note"), L10n::of().footerStopAnyTime());
    backend.on("POST", "/api/v1/game-sessions", FakeReply::json(200, teamJson(R"("active":false)")));
    setup->done();
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }));
    const QJsonObject body = sentTo("/api/v1/game-sessions");
    EXPECT_EQ(body.value("origin_id").toString(), "103");
    EXPECT_EQ(body.value("size").toInt(), 4);
    EXPECT_EQ(body.value("scope").toString(), "server");
    EXPECT_EQ(body.value("terms").toString(), "");
    // The teams were synced empty at the start, so this search reached the store through the save.
    ASSERT_TRUE(search());
}

TEST_F(SearchSetupSave, ANewRoomHasNoOriginAndHandsTheSearchOver)
{
    readyTeams({}, {voiceStateJson("1"), voiceStateJson("2")});
    std::shared_ptr<GameSearch> created;
    // With onCreate given, the setup makes a team apart from the room: two people are in voice,
    // but only one seat counts as taken and no origin is sent.
    open([&](const std::shared_ptr<GameSearch> &search) { created = search; });
    EXPECT_EQ(text("setup-title"), "Start a team");
    EXPECT_EQ(setup->form().taken, 1);
    backend.on("POST", "/api/v1/game-sessions", FakeReply::json(200, teamJson(R"("active":false)")));
    setup->done();
    ASSERT_TRUE(waitUntil([&] { return created != nullptr; }));
    EXPECT_EQ(closed, 1);
    const QJsonObject body = sentTo("/api/v1/game-sessions");
    EXPECT_FALSE(body.contains("origin_id"));
    EXPECT_EQ(body.value("scope").toString(), "everywhere");
}

TEST_F(SearchSetupSave, FourInTheRoomRefuseThreeSeats)
{
    readyTeams({}, {voiceStateJson("1"), voiceStateJson("2"), voiceStateJson("3"), voiceStateJson("4")});
    open();
    EXPECT_EQ(setup->mainButton()->text(), "Offer the game");
    EXPECT_EQ(text("setup-footer-note"), L10n::of().footerEveryoneAnswers());
    // Emits the control's signal in place of a click. Index 0 stands for two seats, so the size is
    // the index plus 2. A failed ASSERT here leaves only the lambda, not the test.
    const auto pickSize = [&](int index) {
        auto *sizes = setup->findChild<SegmentsFrame *>(QStringLiteral("setup-size"));
        ASSERT_TRUE(sizes);
        Q_EMIT sizes->picked(index);
    };
    pickSize(1);   // 3
    ASSERT_TRUE(waitUntil([&] { return !setup->mainButton()->isEnabled(); }));
    EXPECT_EQ(text("setup-error"), "4 are in the room already: choose at least that.");
    // A size equal to the four people present is allowed, which clears the error and leaves no
    // free seat.
    pickSize(2);   // 4
    ASSERT_TRUE(waitUntil([&] { return setup->mainButton()->isEnabled(); }));
    EXPECT_EQ(text("setup-error"), "");
    EXPECT_EQ(text("seats-label"), "Everyone is here");
}

TEST_F(SearchSetupSave, AKeptSearchIsChangedNotMadeAgain)
{
    struct Row { QByteArray team; const char *label; };
    const Row rows[] = {{R"("active":true,"enabled":true,"occupied":1,"roster":["1"])", "Save"},
                        {R"("active":false)", "Start search"}};
    qint64 revision = 3;
    for (const Row &row : rows) {
        // The rounds use revisions 13 and 23, with replies at 14 and 24, so the second team is
        // newer than whatever the first round left in the store.
        revision += 10;
        readyTeams({teamJson(row.team, "1", revision)}, {voiceStateJson("1")});
        open();
        EXPECT_EQ(setup->mainButton()->text(), QString::fromLatin1(row.label));
        backend.on("POST", kCommands, FakeReply::json(200, teamJson(row.team, "1", revision + 1)));
        setup->done();
        // closed returns to 0 after each round, which ties this wait to the current save even if
        // an earlier command is still recorded.
        ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo("POST", kCommands).isEmpty() && closed > 0; }));
        const QJsonObject body = sentTo(kCommands);
        EXPECT_EQ(body.value("action").toString(), "change");
        EXPECT_EQ(body.value("game_id").toString(), "730001");
        EXPECT_FALSE(body.contains("origin_id"));
        EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/game-sessions").isEmpty());
        delete setup;
        // Cleared so that the destructor doesn't delete the same setup twice.
        setup = nullptr;
        closed = 0;
    }
}

// A room with a kept search opens at its setup; the same game brings the form back, another starts afresh.
TEST_F(SearchSetupSave, FindPlayersKeepsTheFormOfTheSameGame)
{
    readyTeams({teamJson(R"("active":false)", "1")}, {voiceStateJson("1")});
    FindPlayers players(*store, {.room = lounge()}, &window);
    ASSERT_TRUE(players.showsSetup());
    EXPECT_EQ(players.game(), "730001");
    // A QPointer turns null if the setup is deleted. The first comparison then proves the same
    // object survived, and the later one can't be fooled by a new setup placed at the old address.
    QPointer<SearchSetup> first(players.setup());
    players.changeGame();
    EXPECT_FALSE(players.showsSetup());
    players.pick(QStringLiteral("730001"));
    EXPECT_TRUE(players.showsSetup());
    EXPECT_EQ(players.setup(), first.data());
    players.pick(QStringLiteral("730002"));
    EXPECT_NE(players.setup(), first.data());
    EXPECT_EQ(players.game(), "730002");
}

} // namespace

} // namespace tarvolin
