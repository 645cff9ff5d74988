// The after-game screens over the fake backend: when the prompt is shown, the time left, the
// rating page's marks, review and block writes, a game with nobody to mark, and the ratings list.
#include "../../state/workspace_fixture.h"

#include "l10n/l10n.h"
#include "state/partners/game_feedback.h"
#include "state/preferences/preferences.h"
#include "state/store/account.h"
#include "ui/partner_feedback/partner_choice.h"
#include "ui/partner_feedback/played_prompt.h"
#include "ui/partner_feedback/rate_game.h"
#include "ui/partner_feedback/ratings.h"
#include "ui/partner_profile/partner_check.h"

#include "../shown_dialog.h"
#include "support/async.h"
#include "support/named_cases.h"
#include "support/wait_until.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tarvolin {

namespace {

// The list is read at this path; writes about one game go below it with the game's id, as in
// /31/feedback.
constexpr const char *kList = "/api/v1/match/interactions";

// One deadline and the text expected for it in both languages.
struct LeftCase
{
    const char *name;
    // Counted from now to the deadline; a negative value is a deadline already behind.
    qint64 seconds;
    const char *english;
    const char *russian;
};

// The text rounds down and is held between one minute and two hours: 3570 seconds give 59 minutes,
// 10800 seconds are cut to 2 h 0 min, and a deadline 600 seconds ago still reads as 1 minute.
const LeftCase kLeft[] = {
    {"under_an_hour", 59 * 60 + 30, "59 min left", "Осталось 59 мин"},
    {"an_hour", 3600, "1 h 0 min left", "Осталось 1 ч 0 мин"},
    {"beyond_two_hours", 3 * 3600, "2 h 0 min left", "Осталось 2 ч 0 мин"},
    {"passed", -600, "1 min left", "Осталось 1 мин"},
};

class LeftTexts : public testing::TestWithParam<LeftCase> {};

TEST_P(LeftTexts, AreWholeMinutesWithinOneAndTwoHours)
{
    // One reading of the clock serves as both the base of the deadline and the moment asked about,
    // so a slow run cannot shift the minutes.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime deadline = now.addSecs(GetParam().seconds);
    EXPECT_EQ(leftText(lookupL10n(QLocale(QLocale::English)), deadline, now), GetParam().english);
    EXPECT_EQ(leftText(lookupL10n(QLocale(QLocale::Russian)), deadline, now), QString::fromUtf8(GetParam().russian));
}

INSTANTIATE_TEST_SUITE_P(RateGame, LeftTexts, testing::ValuesIn(kLeft), CaseName());

// A game that ended a minute ago, open for an hour more; `people` is a JSON list.
QByteArray gameJson(const QByteArray &id, const QByteArray &people, const QByteArray &impression = {}, bool open = true)
{
    // An open game's deadline is 3600 - 60 = 3540 seconds ahead, just under the hour form of the
    // text. A closed one ends at 30 - 60 = -30 seconds, so it has passed before the list is even
    // read.
    const QDateTime ended = QDateTime::currentDateTimeUtc().addSecs(-60);
    return R"({"id":")" + id + R"(","game_id":"g1","ended_at":")" + ended.toString(Qt::ISODate).toLatin1()
           + R"(","deadline":")" + ended.addSecs(open ? 3600 : 30).toString(Qt::ISODate).toLatin1()
           + R"(","can_review":true,"impression":")" + impression + R"(","people":)" + people + "}";
}

// Mira comes first and has nothing saved, so a page opens on her with an empty choice. Oleg's
// saved "pace" is a mark that the page hides at first, which the test of picking another person
// relies on.
const QByteArray kTwo = R"([{"id":"2","name":"Mira","marks":[]},{"id":"3","name":"Oleg","marks":["pace"]}])";

class AfterGame : public WorkspaceFixture
{
protected:
    // Makes the store ready and then loads the list through to its end, so a test may take
    // games().first() or prompt() straight after it.
    void start(const QByteArray &features, const QByteArray &games, const QByteArray &status = "online")
    {
        // The status is changed by text: each exact match of "status":"online" in the ready
        // document is replaced. With the default argument the same text goes back in.
        ready(readyJson(kGuilds, R"("features":)" + features)
                  .replace(R"("status":"online")", R"("status":")" + status + R"(")"));
        list(games);
    }

    // The answer stays registered, so a later reload by the store itself gets these games too,
    // until another call or a test replaces it.
    void list(const QByteArray &games)
    {
        backend.on("GET", kList, FakeReply::json(200, R"({"items":[)" + games + "]}"));
        runTask(store->feedback().load());
    }

    // The bodies sent to `path` with `method`.
    QList<QJsonObject> sent(const QByteArray &method, const QByteArray &path) const
    {
        // Kept in the order of sending, so first() and last() mean the earliest and the latest
        // write. The path must match whole, and a body that is not a JSON object counts as an
        // empty one.
        QList<QJsonObject> bodies;
        for (const FakeRequest &request : backend.requests()) {
            if (request.method == method && request.path == path)
                bodies.append(QJsonDocument::fromJson(request.body).object());
        }
        return bodies;
    }

    // Opens the rating page for `game` and counts its calls to go back. The reference holds until
    // the next call, which destroys the page before it.
    RateGame &rate(const PlayedGame &game)
    {
        m_page = std::make_unique<RateGame>(*store, game, [this] { ++backs; }, [] {});
        m_page->resize(420, 900);
        m_page->show();
        return *m_page;
    }

    int backs = 0;
    // Being a member of the derived fixture, the page is destroyed before the store of the base
    // class that it works on.
    std::unique_ptr<RateGame> m_page;
};

// One combination of the conditions and whether the prompt should show under it.
struct PromptCase
{
    const char *name;
    QByteArray features;
    bool askRating;
    QByteArray status;
    bool wanted;
};

// The first row meets all the conditions, and the next three each break a single one: the feature,
// the preference, the status. The idle row shows that being away does not hold the prompt back,
// while busy does.
const PromptCase kPrompts[] = {
    {"all_allow", R"(["feedback"])", true, "online", true},
    {"no_feedback", R"(["partners"])", true, "online", false},
    {"not_asked", R"(["feedback"])", false, "online", false},
    {"busy", R"(["feedback"])", true, "busy", false},
    {"idle", R"(["feedback"])", true, "idle", true},
};

class PromptConditions : public AfterGame, public testing::WithParamInterface<PromptCase> {};

TEST_P(PromptConditions, HoldOnlyTogether)
{
    // Both the preference and the status are in place before the game is loaded, so wanted() is
    // asked once, in the final state.
    preferences.setAskRating(GetParam().askRating);
    start(GetParam().features, gameJson("31", kTwo), GetParam().status);
    EXPECT_EQ(PlayedPrompt::wanted(*store), GetParam().wanted);
}

INSTANTIATE_TEST_SUITE_P(PlayedPrompt, PromptConditions, testing::ValuesIn(kPrompts), CaseName());

TEST_F(AfterGame, ThePromptAnswersInOnePressOrPutsTheGameOff)
{
    start(R"(["feedback"])", gameJson("31", kTwo));
    // The optional is dereferenced on the next line, so a missing prompt has to stop the test
    // here.
    ASSERT_TRUE(store->feedback().prompt());
    PlayedPrompt prompt(*store, *store->feedback().prompt());
    EXPECT_EQ(prompt.title(), "You played ");   // a game the catalog does not know
    backend.on("PUT", "/api/v1/match/interactions/31/impression", FakeReply::raw(204));
    // The list read after the answer still gives game 31 with an empty impression, so it does not
    // itself tell the store that the game was answered.
    list(gameJson("31", kTwo));
    // Counted after list(), whose own read would otherwise be taken for the reload awaited below.
    const int loads = int(backend.requests().size());
    prompt.impression("again");
    ASSERT_TRUE(waitUntil([&] { return !sent("PUT", "/api/v1/match/interactions/31/impression").isEmpty(); }));
    EXPECT_EQ(sent("PUT", "/api/v1/match/interactions/31/impression").first()["impression"], "again");
    // More than one request beyond the count means the PUT and at least one after it, the reload
    // of the list. Putting the game off before that reload ended would leave the check open to its
    // result.
    ASSERT_TRUE(waitUntil([&] { return int(backend.requests().size()) > loads + 1 && !store->feedback().loading(); }));
    prompt.later();
    EXPECT_FALSE(store->feedback().prompt().has_value());
}

TEST_F(AfterGame, MarksGoInVocabularyOrderAndTheReviewIsPublished)
{
    start(R"(["feedback","test_comments"])", gameJson("31", kTwo));
    RateGame &page = rate(store->feedback().games().first());
    EXPECT_EQ(page.who(), "2");
    EXPECT_FALSE(page.saveButton()->isEnabled());   // nothing saved, nothing chosen
    // "pace" is not among the marks shown at first; the press on the more button brings it out.
    EXPECT_FALSE(page.markCheck("pace")->isVisibleTo(&page));
    page.moreButton()->click();
    EXPECT_TRUE(page.markCheck("pace")->isVisibleTo(&page));
    // Pressed in the order pace, friendly, but expected in the write as friendly, pace: the order
    // of presses must not reach the backend.
    page.markCheck("pace")->click();
    page.markCheck("friendly")->click();
    ASSERT_TRUE(page.saveButton()->isEnabled());
    EXPECT_EQ(page.saveButton()->text(), "Save the marks");
    // What the list says once the marks are saved. It also brings a published review for Mira,
    // which the second half of the test compares the field with.
    const QByteArray marked = R"([{"id":"2","name":"Mira","marks":["friendly","pace"],"comment":"Calm and kind"},)"
                              R"({"id":"3","name":"Oleg","marks":["pace"]}])";
    // Both answers are set before the press, because the save is followed by a reload of the list.
    backend.on("PUT", "/api/v1/match/interactions/31/feedback", FakeReply::raw(204));
    backend.on("GET", kList, FakeReply::json(200, R"({"items":[)" + gameJson("31", marked) + "]}"));
    page.saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return page.savedLine()->isVisibleTo(&page); }));
    const QJsonObject marks = sent("PUT", "/api/v1/match/interactions/31/feedback").first();
    EXPECT_EQ(marks["target"], "2");
    EXPECT_EQ(marks["marks"].toArray(), (QJsonArray{"friendly", "pace"}));

    // The blanks at the ends are left out of the comparison, so this equals the published "Calm
    // and kind" and there is nothing to update.
    page.reviewField()->setPlainText("  Calm and kind ");
    EXPECT_FALSE(page.publishButton()->isEnabled());   // the published text again
    page.reviewField()->setPlainText("Calm, kind, on time");
    ASSERT_TRUE(page.publishButton()->isEnabled());
    EXPECT_EQ(page.publishButton()->text(), "Update the review");
    // Answers one request only. The failure turns the button into Retry, and the second press
    // meets the 204 set after it.
    backend.once("POST", "/api/v1/match/interactions/31/comments", FakeReply::json(503, R"({"error":"x"})"));
    page.publishButton()->click();
    ASSERT_TRUE(waitUntil([&] { return page.publishButton()->text() == u"Retry"; }));
    backend.on("POST", "/api/v1/match/interactions/31/comments", FakeReply::raw(204));
    page.publishButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !page.publishButton()->isVisibleTo(&page); }));
    // Two writes were sent, the refused one and the repeated one; last() is the one that was
    // accepted.
    EXPECT_EQ(sent("POST", "/api/v1/match/interactions/31/comments").last()["comment"], "Calm, kind, on time");
    // Lets the reload finish while the page and the store still exist.
    ASSERT_TRUE(waitUntil([&] { return !store->feedback().loading(); }));
}

TEST_F(AfterGame, PickingAnotherPersonShowsTheirSavedMarks)
{
    start(R"(["feedback"])", gameJson("31", kTwo));
    RateGame &page = rate(store->feedback().games().first());
    ASSERT_EQ(page.personChecks().size(), 2);
    // The checks follow the order of the people in the list, so index 1 is Oleg.
    page.personChecks().at(1)->click();
    EXPECT_EQ(page.who(), "3");
    EXPECT_EQ(page.marks(), QSet<QString>{"pace"});
    EXPECT_TRUE(page.allMarks());   // a saved mark beyond the first three
    EXPECT_FALSE(page.moreButton()->isVisibleTo(&page));
    // Someone with saved marks gets other words than Mira, whose button reads "Save the marks".
    EXPECT_EQ(page.saveButton()->text(), "Replace the marks");
}

TEST_F(AfterGame, ABlockAsksFirstThenReloadsAndGoesBack)
{
    start(R"(["feedback"])", gameJson("31", kTwo));
    RateGame &page = rate(store->feedback().games().first());
    // The member's closing brace is cut off so that the kind can be added inside the same object.
    backend.on("PUT", "/api/v1/relationships/2", FakeReply::json(200, memberJson("2", "Mira").chopped(1) + R"(,"kind":"blocked"})"));
    // The task is held rather than run to its end, as it waits for the dialog and the press comes
    // from this test.
    auto blocking = page.block();
    QDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = shownDialog()) != nullptr; }));
    QPushButton *confirmButton = nullptr;
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == u"Block")
            confirmButton = button;
    }
    ASSERT_NE(confirmButton, nullptr);
    confirmButton->click();
    // After the confirmation the task can end; by then the write was sent once and the page has
    // asked to go back once.
    runTask(std::move(blocking));
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(sent("PUT", "/api/v1/relationships/2").size(), 1);
}

TEST_F(AfterGame, AGameWithNobodyOffersNothingToMark)
{
    start(R"(["feedback"])", gameJson("31", "[]"));
    RateGame &page = rate(store->feedback().games().first());
    // With an empty list of people the page makes this line instead of the menu and the save
    // button, so those are checked for nullptr and not for being hidden.
    ASSERT_NE(page.nobodyLine(), nullptr);
    EXPECT_EQ(page.nobodyLine()->text(), "Nobody to mark in this game.");
    EXPECT_EQ(page.menuButton(), nullptr);
    EXPECT_EQ(page.saveButton(), nullptr);
    runTask(page.save());   // nothing to send
    // Must end without asking: nobody here would press a dialog's button, and the task would wait
    // on it.
    runTask(page.block());
    EXPECT_TRUE(sent("PUT", "/api/v1/match/interactions/31/feedback").isEmpty());
    // The impression is about the game and not a person, so its two choices remain.
    EXPECT_EQ(page.impressionChoices().size(), 2);
}

TEST_F(AfterGame, TheSheetListsClosedGamesAndOpensOnlyOpenOnes)
{
    start(R"(["feedback"])", gameJson("31", kTwo, "again") + "," + gameJson("32", kTwo, {}, false));
    // Asked to open at game 32, whose time is over, the sheet stays on its list and makes no page.
    Ratings closed(*store, QStringLiteral("32"), [] {});
    EXPECT_EQ(closed.page(), nullptr);
    // A row's object name is the id of its game.
    QWidget *closedRow = closed.findChild<QWidget *>("32");
    ASSERT_NE(closedRow, nullptr);
    QStringList closedTexts;
    for (const QLabel *label : closedRow->findChildren<QLabel *>())
        closedTexts << label->text();
    EXPECT_TRUE(closedTexts.contains("The time to rate is over"));
    EXPECT_TRUE(closedRow->findChildren<QPushButton *>().isEmpty());
    QWidget *openRow = closed.findChild<QWidget *>("31");
    ASSERT_NE(openRow, nullptr);
    bool told = false;
    // Only the end is compared: the deadline is about 3540 seconds ahead and loses its
    // milliseconds as text, so a moment decides between 59 and 58 minutes. "Gladly" is how the
    // impression "again" reads.
    for (const QLabel *label : openRow->findChildren<QLabel *>())
        told = told || label->text().endsWith(" min left · Gladly");
    EXPECT_TRUE(told);
    openRow->findChild<QPushButton *>()->click();
    EXPECT_NE(closed.page(), nullptr);
}

} // namespace

} // namespace tarvolin
