// The room's game pick over the fake backend: why the user's games are not counted, the status
// line, the owners line, the faces, where the panel floats, and the panel itself: what it lists,
// the offer it writes and posts with the game's store, and a send kept as failed.
#include "ui/game_pick/game_pick.h"

#include "ui/game_pick/pick_rows.h"
#include "ui/game_pick/room_panel.h"

#include "api/json_value.h"
#include "l10n/l10n.h"
#include "support/named_cases.h"
#include "support/wait_until.h"
#include "../voice/room_fixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tarvolin {

namespace {

// Tests the game pick in two layers. The first tests hand literal values to free functions for the
// exclusion reason, the text lines and the panel's place, so they need no backend. The view tests
// then run on one fixture: its constructor readies the room, a test registers its extra replies,
// and open() posts for a match and waits until the panel has it. From there a test clicks or calls
// the panel and reads labels, the closed count and the requests the backend recorded. kNow stands
// in for the clock, so ages do not depend on the day of the run.
const QDateTime kNow(QDate(2026, 5, 31), QTime(12, 0));

struct WhyCase
{
    const char *name;
    std::optional<SteamLink> link;
    PickExclusion expected;
};

// The defaults describe a link with nothing against it: import done, last success three days
// before kNow, both permissions given. A case overrides the part it is about, so the reason it
// expects comes from that part.
SteamLink linked(QString status = QStringLiteral("done"), std::optional<QDateTime> last = kNow.addDays(-3),
                 bool import = true, bool picking = true)
{
    SteamLink link;
    link.linked = true;
    link.status = std::move(status);
    link.lastSuccessAt = last;
    link.permissions = {{QStringLiteral("import_library"), import}, {QStringLiteral("recommendations"), picking}};
    return link;
}

// The rows also fix the order of the checks. "queued" has a success three days old and "running"
// has none, yet both give Importing, so a pending import is judged before age. Age turns Stale at
// exactly 30 days; one second less still passes. NotCounted is what remains when no particular
// reason is found, including when the link could not be read at all. This table must stay below
// kNow, because linked() reads it while the table is being initialised.
const WhyCase kWhy[] = {
    {"failed", std::nullopt, PickExclusion::NotCounted},
    {"unlinked", SteamLink{}, PickExclusion::NotLinked},
    {"no_import", linked(QStringLiteral("done"), kNow, false), PickExclusion::NoImport},
    {"no_picking", linked(QStringLiteral("done"), kNow, true, false), PickExclusion::NoPicking},
    {"queued", linked(QStringLiteral("queued")), PickExclusion::Importing},
    {"running", linked(QStringLiteral("running"), std::nullopt), PickExclusion::Importing},
    {"never_imported", linked(QStringLiteral("done"), std::nullopt), PickExclusion::Stale},
    {"exactly_30_days", linked(QStringLiteral("done"), kNow.addDays(-30)), PickExclusion::Stale},
    {"just_within_30_days", linked(QStringLiteral("done"), kNow.addDays(-30).addSecs(1)), PickExclusion::NotCounted},
    {"fresh", linked(), PickExclusion::NotCounted},
};

class PickWhyExcluded : public testing::TestWithParam<WhyCase> {};

TEST_P(PickWhyExcluded, TheFirstReasonThatHolds)
{
    // The time is passed in rather than read inside, which is what lets the 30-day edge be tested
    // to the second.
    EXPECT_EQ(exclusionOf(GetParam().link, kNow), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(GamePick, PickWhyExcluded, testing::ValuesIn(kWhy), CaseName());

PartyMatch matchOf(std::int64_t covered, QList<PartyPerson> people, QList<PartyGame> games = {})
{
    // The id matches the one in the routes open() answers. People who are not counted belong in
    // the list too, since its length is the total in lines such as "2 of 3".
    return {.id = QStringLiteral("77"), .covered = covered, .games = std::move(games), .people = std::move(people)};
}

TEST(GamePickLines, StatusSaysWhoAgreedOrWhoIsOut)
{
    const L10n &l10n = L10n::of();
    // Only "2" has a name here and other ids come back unchanged, so "Two is out" can appear only
    // if the line went through this lookup.
    const auto name = [](const QString &id) { return id == u"2" ? QStringLiteral("Two") : id; };
    const PartyPerson meYes{QStringLiteral("1"), QStringLiteral("yes"), true};
    const PartyPerson meOut{QStringLiteral("1"), QStringLiteral("yes"), false};
    const PartyPerson twoYes{QStringLiteral("2"), QStringLiteral("yes"), true};
    const PartyPerson twoOut{QStringLiteral("2"), QStringLiteral("no"), false};
    const PartyPerson threePending{QStringLiteral("3"), QStringLiteral("pending"), false};
    struct Row { PartyMatch match; QString expected; };
    // All rows are read as user "1". While that user is pending, the line tells who agreed. Once
    // they said yes, it tells who is counted: being left out themselves comes first, then a single
    // other person left out is named. In the last row two of three are uncounted, so no name is
    // given and the bare "Counting 1 of 3" remains.
    const Row rows[] = {
        {matchOf(1, {{QStringLiteral("1"), QStringLiteral("pending"), false}, twoYes, threePending}),
         QStringLiteral("1 of 3 agreed")},
        {matchOf(2, {meOut, twoYes, {QStringLiteral("3"), QStringLiteral("yes"), true}}),
         QStringLiteral("Counting 2 of 3 — you’re out")},
        {matchOf(2, {meYes, twoOut, {QStringLiteral("3"), QStringLiteral("yes"), true}}),
         QStringLiteral("Counting 2 of 3 — Two is out")},
        {matchOf(1, {meYes, twoOut, threePending}), QStringLiteral("Counting 1 of 3")},
    };
    for (const Row &row : rows)
        EXPECT_EQ(pickStatus(l10n, row.match, QStringLiteral("1"), name), row.expected);
}

TEST(GamePickLines, OwnersAndCompatibility)
{
    const L10n &l10n = L10n::of();
    struct Row { PartyGame game; std::int64_t covered; const char *expected; Compat compat; };
    // Owners are worded against the number covered: 2 of 3 gives "2 have it", 2 of 2 gives "Both
    // have it", 3 of 3 gives "All 3 have it". A value outside the known ones, here "odd", shares
    // its wording with "unknown" but is classed as Apart, not Unsure.
    const Row rows[] = {
        {{QStringLiteral("7"), 2, QStringLiteral("same")}, 3, "2 have it · same version", Compat::Fits},
        {{QStringLiteral("7"), 2, QStringLiteral("compatible")}, 2, "Both have it · play together", Compat::Fits},
        {{QStringLiteral("7"), 3, QStringLiteral("incompatible")}, 3, "All 3 have it · can’t play together", Compat::Apart},
        {{QStringLiteral("7"), 3, QStringLiteral("unknown")}, 3, "All 3 have it · versions may not match", Compat::Unsure},
        {{QStringLiteral("7"), 3, QStringLiteral("odd")}, 3, "All 3 have it · versions may not match", Compat::Apart},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(metaText(l10n, row.game, row.covered), QString::fromUtf8(row.expected));
        // The expected text is added to the message because it tells the rows of the loop apart.
        EXPECT_EQ(compatOf(row.game.compatibility), row.compat) << row.expected;
    }
}

TEST(GamePickPanel, FloatsUnderTheRoomAndNeverBelow240)
{
    const QSize window(1280, 800);
    // The panel is 400 wide and sits 12 inside the room's right edge: 300 + 900 - 400 - 12 = 788.
    // Its top is 56 below the room's top: 40 + 56 = 96. The room ends at 740, so with 12 kept free
    // below, 740 - 96 - 12 = 632 is left and the wanted 900 is cut to that. The next line wants
    // 300, which fits and is kept.
    EXPECT_EQ(roomPanelRect(QRect(300, 40, 900, 700), window, 900), QRect(788, 96, 400, 632));
    EXPECT_EQ(roomPanelRect(QRect(300, 40, 900, 700), window, 300), QRect(788, 96, 400, 300));
    // So short an anchor still leaves the panel 240 high.
    EXPECT_EQ(roomPanelRect(QRect(900, 10, 300, 60), window, 500).height(), 240);
    // With an empty anchor the window takes its place: 1280 - 400 - 12 = 868, and the top is 56.
    // The wanted 100 stays 100, so the floor of 240 limits how far the space may shrink and does
    // not stretch short content.
    EXPECT_EQ(roomPanelRect(QRect(), window, 100), QRect(868, 56, 400, 100));
}

const QByteArray kGame = R"({"id":"730001","titles":{"en":"Night Raid"}})";

QByteArray personJson(const char *id, const char *choice, bool counted)
{
    // The first literal is wrapped because two plain char pointers cannot be added. The brackets
    // around the conditional matter as well, since + binds tighter than ?:. No comma is added at
    // the end, so callers put one between people.
    return QByteArray(R"({"account_id":")") + id + R"(","choice":")" + choice + R"(","counted":)"
           + (counted ? "true" : "false") + "}";
}

class GamePickView : public RoomFixture
{
protected:
    // Voices "1" and "2" are in the room before a panel exists. The card reply supplies the title
    // "Night Raid" that the offer text is built from.
    GamePickView()
    {
        window.resize(900, 700);
        readyRoom({voiceStateJson("1"), voiceStateJson("2")});
        backend.on("GET", "/api/v1/games/730001", FakeReply::json(200, kGame));
    }
    // This runs before the inherited members go, so the panel is gone while the store it refers to
    // still exists. Deleting it also takes it out of the window's children. Tests that never call
    // open() delete a null pointer, which does nothing.
    ~GamePickView() override { delete pick; }

    // The match must carry id 77, because the route for reading it again is fixed to that id. The
    // function returns void because ASSERT_TRUE needs that.
    void open(const QByteArray &match)
    {
        backend.on("POST", "/api/v1/channels/103/game-matches", FakeReply::json(200, match));
        backend.on("GET", "/api/v1/game-matches/77", FakeReply::json(200, match));
        pick = new GamePick(*store, {.channel = *store->channelById(QStringLiteral("103")),
                                     .onClose = [this] { ++closed; }},
                            &window);
        pick->show();
        // The replies arrive through the event loop, so the match and the faces drawn from it are
        // both awaited. Tests may then take the first Faces without a check.
        ASSERT_TRUE(waitUntil([&] { return pick->pick().match() && pick->findChild<Faces *>(); }));
    }

    // Goes through all descendants and does not look at visibility, so a hidden label with this
    // name would be listed too.
    QStringList shown(const char *name) const
    {
        QStringList texts;
        for (QLabel *label : pick->findChildren<QLabel *>(QString::fromLatin1(name)))
            texts << label->text();
        return texts;
    }

    GamePick *pick = nullptr;
    // A count rather than a flag, so closing twice would be seen.
    int closed = 0;
};

TEST_F(GamePickView, OneCountedPersonSeesNoGamesEvenWhenTheServerSentSome)
{
    // The Steam read fails, and the panel still has to fill from the match alone.
    backend.on("GET", "/api/v1/me/steam", FakeReply::json(500, R"({"error":"x"})"));
    open(R"({"id":"77","covered":1,"games":[{"game_id":"730001","owners":1,"compatibility":"same"}],"people":[)"
         + personJson("1", "yes", true) + "," + personJson("2", "pending", false) + "]}");
    EXPECT_TRUE(pick->findChildren<GameRow *>().isEmpty());
    // Both people have a face, the pending one included, although only one is counted.
    EXPECT_EQ(pick->findChildren<Faces *>().value(0)->shown(), 2);
    bool said = false;
    for (QLabel *label : pick->findChildren<QLabel *>())
        said = said || label->text() == L10n::of().sharedGamesAppear();
    EXPECT_TRUE(said);
}

TEST_F(GamePickView, InvitesFromTheFirstRowAndPostsTheOfferWithTheStore)
{
    backend.on("GET", "/api/v1/games/730001/storefront",
               FakeReply::json(200, R"({"status":"ok","game":{"id":"730001"},"selected_provider":"steam","store_url":"https://store.example.com/raid"})"));
    backend.on("POST", "/api/v1/channels/101/messages",
               FakeReply::json(200, messageJson("900", "101", "1")));
    open(R"({"id":"77","covered":2,"games":[{"game_id":"730001","owners":2,"compatibility":"same"}],"people":[)"
         + personJson("1", "yes", true) + "," + personJson("2", "yes", true) + "]}");
    // click() does nothing on a disabled button, so the test waits until the invite is enabled.
    ASSERT_TRUE(waitUntil([&] {
        const QList<GameRow *> rows = pick->findChildren<GameRow *>();
        return !rows.isEmpty() && rows.first()->invite()->isEnabled();
    }));
    pick->findChildren<GameRow *>().first()->invite()->click();
    ASSERT_EQ(pick->offered(), "730001");
    EXPECT_EQ(pick->message()->toPlainText(), "Play Night Raid? We’re gathering in “Lounge”.");
    ASSERT_TRUE(waitUntil([&] { return !shown("pick-goes-to").isEmpty(); }));
    EXPECT_EQ(shown("pick-goes-to"), QStringList{"Goes to #c101. You can edit the text."});
    pick->send();
    // onClose is the sign that the post went through; the failing send in the next test leaves the
    // count at 0.
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }));
    const QList<FakeRequest> posts = backend.requestsTo("POST", "/api/v1/channels/101/messages");
    ASSERT_EQ(posts.size(), 1);
    // The raw string holds a backslash and an n, which is how JSON writes the line break. The
    // store's address was not in the text box above; it is put on a line of its own when the offer
    // is sent.
    EXPECT_TRUE(posts.first().body.contains(R"(Play Night Raid? We’re gathering in “Lounge”.\nhttps://store.example.com/raid)"))
        << posts.first().body.toStdString();
}

TEST_F(GamePickView, AnOfferKeptAsFailedLeavesThePanelOpenWithItsText)
{
    backend.on("GET", "/api/v1/games/730001/storefront", FakeReply::json(200, R"({"status":"core_only","game":{"id":"730001"}})"));
    backend.on("POST", "/api/v1/channels/101/messages", FakeReply::json(503, R"({"error":"unavailable"})"));
    open(R"({"id":"77","covered":2,"games":[{"game_id":"730001","owners":2,"compatibility":"same"}],"people":[)"
         + personJson("1", "yes", true) + "," + personJson("2", "yes", true) + "]}");
    ASSERT_TRUE(waitUntil([&] {
        const QList<GameRow *> rows = pick->findChildren<GameRow *>();
        return !rows.isEmpty() && rows.first()->invite()->isEnabled();
    }));
    // Calls offer() directly instead of clicking the row, with the title passed in as the row
    // would show it.
    pick->offer(QStringLiteral("730001"), QStringLiteral("Night Raid"));
    pick->send();
    ASSERT_TRUE(waitUntil([&] { return !shown("pick-send-failed").isEmpty(); }));
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(pick->offered(), "730001");
    EXPECT_FALSE(pick->message()->toPlainText().isEmpty());
    // Without a store the message goes without an address.
    const QList<FakeRequest> posts = backend.requestsTo("POST", "/api/v1/channels/101/messages");
    ASSERT_FALSE(posts.isEmpty());
    EXPECT_FALSE(posts.first().body.contains("https://"));
}

TEST_F(GamePickView, ARoomOutsideEveryServerOffersNoInvite)
{
    // Room 103 sends its offers to channel 101, which is why the send tests answer posts there. An
    // id without a channel gives no target.
    EXPECT_EQ(pickTarget(*store, QStringLiteral("103"))->id, "101");
    EXPECT_FALSE(pickTarget(*store, QStringLiteral("nowhere")).has_value());
}

TEST_F(GamePickView, TenPeopleShowEightFacesAndTheUncountedFaded)
{
    QList<PartyPerson> people;
    // Persons 2 and 3 are the uncounted ones. Both fall among the eight faces shown, so two faded
    // faces are expected below.
    for (int i = 1; i <= 10; ++i)
        people.append({QString::number(i), QStringLiteral("yes"), i != 2 && i != 3});
    Faces faces(*store, QStringLiteral("10"), people, &window);
    EXPECT_EQ(faces.shown(), 8);
    EXPECT_EQ(faces.sizeHint(), QSize(170, 30));
    int faded = 0;
    // Only direct children are visited, so widgets nested inside a face are not counted as faces.
    for (QWidget *face : faces.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        faded += face->graphicsEffect() ? 1 : 0;
    EXPECT_EQ(faded, 2);
    // With no people the row asks for no space at all.
    EXPECT_EQ(Faces(*store, std::nullopt, {}, &window).sizeHint(), QSize(0, 0));
}

} // namespace

} // namespace tarvolin
