// The executable rules: pages of one revision, every rule that refuses a download, the merging of
// rules per executable, the six-hour throttle and the renewal after a 410.
#include "state/games/game_rules.h"

#include "fed_clock.h"

#include "api/api.h"
#include "api/errors.h"

#include "support/async.h"
#include "support/fake_backend.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;

// Rules go in as raw JSON, joined with commas by the caller. An empty cursor leaves next_cursor
// out, which marks the last page.
QByteArray page(const QByteArray &revision, const QByteArray &rules, const QByteArray &cursor = {})
{
    QByteArray text = R"({"revision":")" + revision + R"(","rules":[)" + rules + "]";
    if (!cursor.isEmpty())
        text += R"(,"next_cursor":")" + cursor + "\"";
    return text + "}";
}

// An empty gameId leaves the key out altogether, which an "ignore" rule needs and which makes a
// "game" rule invalid.
QByteArray rule(const QByteArray &id, const QByteArray &exe, const QByteArray &role,
                const QByteArray &gameId = {})
{
    QByteArray text = R"({"id":")" + id + R"(","executable":")" + exe + R"(","role":")" + role + "\"";
    if (!gameId.isEmpty())
        text += R"(,"game_id":")" + gameId + "\"";
    return text + "}";
}

// Each test starts with no rules held and the clock at its fixed start, so the first update() is
// due at once.
class Rules : public testing::Test
{
protected:
    QList<FakeRequest> sent() const { return backend.requestsTo("GET", "/api/v1/game-rules"); }
    // Returns normally even when the download is refused or fails, so the tests judge the outcome
    // by the revision, the rules and the requests sent.
    void update() { runTask(rules.update()); }
    // A held set of one rule at revision "r1", six hours back.
    void holdFirstSet()
    {
        backend.once("GET", "/api/v1/game-rules", FakeReply::json(200, page("r1", rule("a", "a.exe", "game", "1"))));
        update();
        ASSERT_EQ(rules.revision(), u"r1");
        // Passes the throttle, so the caller's next update() goes to the server.
        clock.advance(6h);
    }

    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    FedClock clock;
    GameRules rules{api, clock};
};

// Executables keep the order of their first appearance across pages, hence b.exe before a.exe. The
// rule on the third page joins the b.exe entry begun on the first instead of opening a new one.
TEST_F(Rules, TakeEveryPageOfOneRevisionInOrder)
{
    backend.once("GET", "/api/v1/game-rules", FakeReply::json(200, page("r1", rule("a", "b.exe", "ignore"), "p2")));
    backend.once("GET", "/api/v1/game-rules", FakeReply::json(200, page("r1", rule("b", "a.exe", "game", "12"), "p3")));
    backend.once("GET", "/api/v1/game-rules", FakeReply::json(200, page("r1", rule("c", "b.exe", "game", "13"))));
    update();
    EXPECT_EQ(rules.executables(), (QStringList{"b.exe", "a.exe"}));
    ASSERT_TRUE(rules.rule("b.exe"));
    EXPECT_EQ(*rules.rule("b.exe"), (GameRule{false, {"13"}, true, QStringLiteral("c")}));
    EXPECT_FALSE(rules.rule("c.exe"));
    const QList<FakeRequest> pages = sent();
    ASSERT_EQ(pages.size(), 3);
    // Nothing is held yet, so there is no revision to send; the later pages carry only the cursor.
    EXPECT_TRUE(pages[0].query.isEmpty());
    EXPECT_EQ(pages[1].query, "cursor=p2");
    EXPECT_EQ(pages[2].query, "cursor=p3");
}

// An empty list means two things, told apart by the revision: under the held "r1" nothing has
// changed and a.exe stays, while under the new "r2" the set really is empty and replaces the old
// one.
TEST_F(Rules, SendTheHeldRevisionOnTheFirstPageOnlyAndKeepItWhenNothingChanged)
{
    holdFirstSet();
    backend.once("GET", "/api/v1/game-rules", FakeReply::json(200, page("r1", "")));
    update();
    EXPECT_EQ(sent().last().query, "revision=r1");
    EXPECT_TRUE(rules.rule("a.exe"));
    clock.advance(6h);
    backend.once("GET", "/api/v1/game-rules", FakeReply::json(200, page("r2", "")));
    update();
    EXPECT_EQ(rules.revision(), u"r2");
    EXPECT_TRUE(rules.executables().isEmpty());
}

// In the expected values, the first field is true once a "confirm" rule is present, the list holds
// each game once, and the third field is true once an "ignore" rule is present. The last field is
// set when an ignored executable also has a game, and holds the id of the rule naming that game:
// "e" for one.exe.
TEST_F(Rules, MergeTheRulesOfOneExecutable)
{
    backend.once("GET", "/api/v1/game-rules", FakeReply::json(200, page("r1",
        rule("a", "two.exe", "game", "1") + "," + rule("b", "two.exe", "game", "2") + ","
        + rule("c", "same.exe", "game", "3") + "," + rule("d", "same.exe", "confirm", "3") + ","
        + rule("e", "one.exe", "confirm", "4") + "," + rule("f", "one.exe", "ignore"))));
    update();
    EXPECT_EQ(*rules.rule("two.exe"), (GameRule{false, {"1", "2"}, false, std::nullopt}));
    EXPECT_EQ(*rules.rule("same.exe"), (GameRule{true, {"3"}, false, std::nullopt}));
    EXPECT_EQ(*rules.rule("one.exe"), (GameRule{true, {"4"}, true, QStringLiteral("e")}));
}

// The rules are raw JSON and may be several. The message is a std::string so that comparing it
// with what() compares text and not pointers.
struct RefusalCase
{
    const char *name;
    QByteArray rules;
    std::string message;
};

// The message names the rule by its id even when the id is what is wrong, down to the number 5.
// The long name is 121 letters plus ".exe", 125 characters in all.
const RefusalCase kRefusals[] = {
    {"repeated_id", rule("a", "a.exe", "ignore") + "," + rule("a", "b.exe", "ignore"), "bad rule a"},
    {"id_with_capital", rule("Abc", "a.exe", "ignore"), "bad rule Abc"},
    {"id_not_text", R"({"id":5,"executable":"a.exe","role":"ignore"})", "bad rule 5"},
    {"executable_with_capital", rule("x", "Game.exe", "ignore"), "bad rule x"},
    {"executable_with_slash", rule("x", "bin/game.exe", "ignore"), "bad rule x"},
    {"executable_of_125", rule("x", QByteArray(121, 'g') + ".exe", "ignore"), "bad rule x"},
    {"executable_not_exe", rule("x", "game.bat", "ignore"), "bad rule x"},
    {"game_id_leading_zero", rule("x", "a.exe", "game", "0123"), "bad rule x"},
    {"game_id_of_20_digits", rule("x", "a.exe", "game", "12345678901234567890"), "bad rule x"},
    {"game_without_id", rule("x", "a.exe", "game"), "bad rule x"},
    {"unknown_role", rule("x", "a.exe", "block"), "bad rule x"},
    {"ignore_with_game", rule("x", "a.exe", "ignore", "1"), "bad rule x"},
};

class Refusals : public Rules, public testing::WithParamInterface<RefusalCase> {};

// Checked twice: index() alone for the message, then a whole update, where the held set must
// survive.
TEST_P(Refusals, RejectTheWholeDownloadAndKeepTheHeldRules)
{
    // The brackets make a list of the case's rules, so one rule and two are read alike.
    QList<JsonValue> objects;
    for (const JsonValue &object : JsonValue::parse("[" + GetParam().rules + "]").items())
        objects.append(object);
    try {
        GameRuleSet::index(objects);
        ADD_FAILURE() << "taken";
    } catch (const FormatError &error) {
        EXPECT_EQ(error.what(), GetParam().message);
    }
    holdFirstSet();
    // A good rule stands before the bad one; fine.exe must not get in, since a download is taken
    // whole or not at all.
    backend.once("GET", "/api/v1/game-rules", FakeReply::json(200, page("r2", rule("ok", "fine.exe", "ignore") + "," + GetParam().rules)));
    update();
    EXPECT_EQ(rules.revision(), u"r1");
    EXPECT_EQ(rules.executables(), QStringList{"a.exe"});
}

INSTANTIATE_TEST_SUITE_P(GameRules, Refusals, testing::ValuesIn(kRefusals), CaseName());

// Describes the pages the server offers and whether the held set is replaced by them.
struct PagesCase
{
    const char *name;
    int pages;          // pages served, the last without a cursor unless `endless`
    // The last page served still names a next cursor.
    bool endless;
    bool mixed;         // the second page carries another revision
    bool taken;
};

// Fifty pages are allowed if the fiftieth is the last. When it names another, the whole download
// is refused without asking for a fifty-first.
const PagesCase kPages[] = {
    {"fifty_pages_are_taken", 50, false, false, true},
    {"a_cursor_on_the_fiftieth_is_refused", 50, true, false, false},
    {"mixed_revisions_are_refused", 3, false, true, false},
};

class Pages : public Rules, public testing::WithParamInterface<PagesCase> {};

TEST_P(Pages, AreReadUpToFifty)
{
    holdFirstSet();
    const PagesCase &c = GetParam();
    for (int i = 1; i <= c.pages; ++i) {
        const bool last = i == c.pages && !c.endless;
        // Only the second page differs, so the fault shows after a good first page.
        const QByteArray revision = c.mixed && i == 2 ? "r3" : "r2";
        backend.once("GET", "/api/v1/game-rules",
                     FakeReply::json(200, page(revision, rule("r" + QByteArray::number(i), "g" + QByteArray::number(i) + ".exe", "ignore"),
                                               last ? QByteArray() : "p" + QByteArray::number(i + 1))));
    }
    update();
    // The 1 is the request of holdFirstSet(). Mixed revisions end the download at the second page,
    // so its third reply is never fetched: 3 requests, against 51 for fifty pages.
    EXPECT_EQ(sent().size(), 1 + (c.mixed ? 2 : c.pages));
    EXPECT_EQ(rules.revision(), c.taken ? u"r2" : u"r1");
    // Each page brings one rule for its own executable, so a taken download has as many
    // executables as pages; a refused one leaves the single a.exe.
    EXPECT_EQ(rules.executables().size(), c.taken ? c.pages : 1);
}

INSTANTIATE_TEST_SUITE_P(GameRules, Pages, testing::ValuesIn(kPages), CaseName());

// The failed first attempt starts the six hours just as a good one would: one second short of them
// nothing is sent.
TEST_F(Rules, WaitSixHoursAfterAnyAttemptAndRetryA410OnceWithoutTheRevision)
{
    backend.once("GET", "/api/v1/game-rules", FakeReply::json(503, R"({"error":"unavailable"})"));
    update();
    clock.advance(6h - 1s);
    update();
    EXPECT_EQ(sent().size(), 1);
    clock.advance(1s);
    // Its own update runs exactly six hours after the failure and is the second request; it then
    // moves the clock on another six hours.
    holdFirstSet();
    // A 410: the held revision is gone, and the renewal asks for the whole set.
    backend.once("GET", "/api/v1/game-rules", FakeReply::json(410, R"({"error":"gone"})"));
    // The repeat comes within the same update, with the clock unmoved, so the throttle does not
    // hold it back.
    backend.once("GET", "/api/v1/game-rules", FakeReply::json(200, page("r5", rule("n", "new.exe", "ignore"))));
    update();
    const QList<FakeRequest> requests = sent();
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[2].query, "revision=r1");
    EXPECT_TRUE(requests[3].query.isEmpty());
    EXPECT_EQ(rules.revision(), u"r5");
    // A second 410 ends the update.
    clock.advance(6h);
    backend.on("GET", "/api/v1/game-rules", FakeReply::json(410, R"({"error":"gone"})"));
    update();
    // Two more than the four before: the refused request and its one repeat. The set held from
    // earlier stays.
    EXPECT_EQ(sent().size(), 6);
    EXPECT_EQ(rules.revision(), u"r5");
}

// The delayed reply keeps the first download under way while the second update() runs to its end
// without a request; the first then finishes as usual.
TEST_F(Rules, AnUpdateDuringADownloadSendsNothing)
{
    backend.on("GET", "/api/v1/game-rules", FakeReply::json(200, page("r1", "")).delayed(50ms));
    // Kept unawaited so that the next call overlaps it; the task is moved into runTask afterwards
    // to finish it.
    auto first = rules.update();
    update();
    runTask(std::move(first));
    EXPECT_EQ(sent().size(), 1);
    EXPECT_EQ(rules.revision(), u"r1");
}

} // namespace

} // namespace tarvolin
