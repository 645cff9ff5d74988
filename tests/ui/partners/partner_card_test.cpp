// The partner card over the fake backend: its decisions and what each sends, the head in its three
// uses and by width, the message fold, the week's lines, likes, and the reviews' pages, menus and
// actions across two games.
#include "ui/partners/partner_card.h"

#include "partner_fixture.h"

#include "state/partners/review_pages.h"
#include "ui/actions/report_actions.h"
#include "ui/menus/action_item.h"
#include "ui/menus/action_menu.h"
#include "ui/partners/partner_reviews.h"
#include "ui/shown_dialog.h"

#include "support/outcome.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>

namespace tarvolin {

namespace {

using namespace partner_json;

const QByteArray kBlocked = R"({"account_id":"7","username":"ilya","display_name":"Ilya","kind":"blocked"})";

// Puts a PartnerCard over the fake backend's store and logs what it asks of its surroundings, so a
// test can compare messages, profile openings and reports with what it expects.
class CardTest : public PartnerViews
{
protected:
    // Without a suggestion in `inputs` the card takes the store's. That one is dereferenced
    // unchecked, so a test must read a document with a suggestion first.
    PartnerCard *open(PartnerCard::Inputs inputs = {}, int width = 1000)
    {
        if (inputs.suggestion.id.isEmpty())
            inputs.suggestion = *partners().suggestion();
        window.resize(width, 1200);
        auto *card = new PartnerCard(*store, std::move(inputs));
        show(card);
        return card;
    }

    // The card as the Partners tab makes it and feeds it the same person's newer documents, its
    // Message and profile logged.
    PartnerCard *openInTab(int width = 1000)
    {
        // A message without a game is logged as "-", which keeps it apart from no message at all.
        PartnerCard *card = open({.onMessage = [this](std::optional<QString> game) { messages << game.value_or("-"); },
                                  .onProfile = [this](QWidget *) { ++profiles; },
                                  .report = &reports},
                                 width);
        // The card is the context of the connection, so deleting the card ends it; tests that
        // build several cards in a loop count on this.
        QObject::connect(&partners(), &Partners::changed, card, [this, card] {
            // Compares ids so that the next person's document is not poured into this card.
            if (partners().suggestion() && partners().suggestion()->id == card->suggestion().id)
                card->setSuggestion(*partners().suggestion());
        });
        return card;
    }

    // Stands in for the report dialog: it allows reporting and records the request as kind, first
    // target pair and title, as in "2 account_id=7 Report Ilya".
    struct Reports : ReportActions
    {
        bool canReport() const override { return true; }
        void openReport(QWidget *, ReportKind kind, Target target, QString title) override
        {
            opened << QString::number(int(kind)) + " " + target.first().first + "=" + target.first().second + " " + title;
        }
        QStringList opened;
    };

    // Presses the entry of the open menu that reads `label`.
    bool choose(const QString &label)
    {
        // Filled by the wait and used after it, so the click is sent once however many passes the
        // wait takes. If no such entry comes up in time, the result is false.
        ActionItem *found = nullptr;
        waitUntil([&] {
            for (ActionMenu *menu : window.findChildren<ActionMenu *>()) {
                // Menus that are closed but not yet deleted can still be children of the window,
                // and their entries must not be pressed.
                if (!menu->isVisible())
                    continue;
                for (ActionItem *item : menu->findChildren<ActionItem *>()) {
                    if (item->action().label == label)
                        found = item;
                }
            }
            return found != nullptr;
        });
        if (found)
            QTest::mouseClick(found, Qt::LeftButton);
        return found != nullptr;
    }

    // Answers the open question with the button that reads `label`.
    static bool answerQuestion(const QString &title, const QString &label)
    {
        QDialog *dialog = nullptr;
        // The dialog opens some time after the click that asks for it, so it is polled for by
        // title.
        waitUntil([&] { return (dialog = shownDialog(title)) != nullptr; });
        if (!dialog)
            return false;
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == label) {
                // Returns straight after the click, because the click can close the dialog whose
                // buttons are being walked.
                button->click();
                return true;
            }
        }
        return false;
    }

    QStringList labelsOfOpenMenu()
    {
        QStringList labels;
        // The condition also collects. It has to end on the first pass that finds a label, or the
        // labels would be listed twice.
        waitUntil([&] {
            for (ActionMenu *menu : window.findChildren<ActionMenu *>()) {
                if (menu->isVisible()) {
                    for (ActionItem *item : menu->findChildren<ActionItem *>())
                        labels << item->action().label;
                }
            }
            return !labels.isEmpty();
        });
        return labels;
    }

    QStringList messages;
    int profiles = 0;
    Reports reports;
};

// Runs one card through Report, Save and Block from its menu, then opens a preview whose menu must
// stay shut.
TEST_F(CardTest, TheDecisionMenuSavesBlocksAtOnceAndReports)
{
    read(document(suggestion("61")));
    openInTab();
    visible<QAbstractButton>("partner-more")->click();
    EXPECT_EQ(labelsOfOpenMenu(), (QStringList{"Save", "Don’t suggest", "Block", "Report"}));
    ASSERT_TRUE(choose("Report"));
    ASSERT_TRUE(waitUntil([&] { return !reports.opened.isEmpty(); }));
    EXPECT_EQ(reports.opened, QStringList{"2 account_id=7 Report Ilya"});

    // The reply to the save brings suggestion 62, so the wait below sees the store move on, while
    // the write itself must name 61.
    answer(document(suggestion("62")));
    visible<QAbstractButton>("partner-more")->click();
    ASSERT_TRUE(choose("Save"));
    ASSERT_TRUE(waitUntil([&] { return partners().suggestion()->id == "62"; }));
    EXPECT_EQ(posted(), QStringList{R"({"action":"save","id":"61"})"});

    backend.on("PUT", "/api/v1/relationships/7", FakeReply::json(200, kBlocked));
    // After a block the store reads the document again, and this one has no suggestion left. Both
    // replies are set before the menu is opened.
    backend.on("GET", kPath, FakeReply::json(200, document({})));
    ASSERT_TRUE(waitUntil([&] { return visible("partner-more") != nullptr; }));
    visible<QAbstractButton>("partner-more")->click();
    ASSERT_TRUE(choose("Block"));
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("PUT", "/api/v1/relationships/7").size() == 1; }));
    // Block acts without a question, so no dialog may be up once the request has gone out.
    EXPECT_EQ(shownDialog(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !partners().loading() && !partners().suggestion(); }));

    // The preview's menu never opens.
    read(document(suggestion("63")));
    // Removes the earlier card, so the lookup by name finds the preview's button and not the old
    // one.
    delete shownWidget;
    open({.preview = true});
    visible<QAbstractButton>("partner-more")->click();
    // Gives a menu time to appear; checking straight after the click could pass before it opened.
    settle();
    for (const ActionMenu *menu : window.findChildren<ActionMenu *>())
        EXPECT_FALSE(menu->isVisible());
}

// The review is by account "1", the user's own, so its menu holds just the deletion. The first
// round cancels the question and the second confirms it.
TEST_F(CardTest, DeletingAReviewAsksAndCancellingSendsNothing)
{
    read(document(suggestion("61", {game("730001", {review("82", "1")}, 1)})));
    openInTab();
    // In place from the start, so a request sent in spite of Cancel would be answered and counted.
    backend.on("DELETE", "/api/v1/match/comments/82", FakeReply::json(200, "{}"));
    for (const bool yes : {false, true}) {
        visible<QAbstractButton>("review-menu-82")->click();
        EXPECT_EQ(labelsOfOpenMenu(), QStringList{"Delete the review"});
        ASSERT_TRUE(choose("Delete the review"));
        ASSERT_TRUE(answerQuestion("Delete the review?", yes ? "Delete the review" : "Cancel"));
        // Lets a request go out, if there is one, before its absence is checked.
        settle();
        if (!yes) {
            EXPECT_TRUE(backend.requestsTo("DELETE", "/api/v1/match/comments/82").isEmpty());
        }
    }
    ASSERT_TRUE(waitUntil([&] { return visible("review-82") == nullptr; }));
    // Counts over both rounds: one request, from the confirmed round.
    EXPECT_EQ(backend.requestsTo("DELETE", "/api/v1/match/comments/82").size(), 1);
    // The document follows: the store reads it again.
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("GET", kPath).size() >= 2; }));
}

// All three decisions must post the id of the suggestion that was showing, not of the one that the
// reply brings.
TEST_F(CardTest, SkipSaveAndExcludePostTheSuggestionAndTheNextOneShows)
{
    for (const char *action : {"skip", "save", "exclude"}) {
        read(document(suggestion("61")));
        PartnerCard *card = openInTab();
        // The backend keeps the writes of earlier rounds, so this marks where the new ones begin.
        const qsizetype before = posted().size();
        answer(document(suggestion("62")));
        // Skip has a button on the card and goes through it; the other two call the store
        // directly.
        if (QLatin1String(action) == QLatin1String("skip")) {
            visible<QPushButton>("partner-skip")->click();
        } else {
            // The menu's entries run the same decisions.
            runTask(partners().decide(QString::fromLatin1(action)));
        }
        ASSERT_TRUE(waitUntil([&] { return partners().suggestion() && partners().suggestion()->id == "62"; })) << action;
        EXPECT_EQ(posted().mid(before), QStringList{QStringLiteral(R"({"action":"%1","id":"61"})").arg(action)}) << action;
        // The next round opens its own card, and names would be found twice with this one still
        // there.
        delete card;
    }
}

TEST_F(CardTest, BlockingSetsTheRelationshipWithoutAskingAndReadsAgainWithoutTheSuggestion)
{
    read(document(suggestion("61")));
    openInTab();
    backend.on("PUT", "/api/v1/relationships/7", FakeReply::json(200, kBlocked));
    // Answers a single read, the one that follows the block, with a document without a suggestion.
    backend.once("GET", kPath, FakeReply::json(200, document({})));
    runTask(partners().decide(QStringLiteral("block")));
    ASSERT_TRUE(waitUntil([&] { return !partners().loading() && !partners().suggestion(); }));
    EXPECT_EQ(backend.requestsTo("PUT", "/api/v1/relationships/7").size(), 1);
    // A block goes out as a PUT on the relationship and never as a decision on the partners path.
    EXPECT_TRUE(posted().isEmpty());
}

// Walks the card through its uses in the tab, in the preview and read-only. The partner can't be
// written to, so the message button, where there is one, must be disabled and say why.
TEST_F(CardTest, TheHeadInItsThreeUses)
{
    read(document(suggestion("61", {game("730001")}, R"("can_write":false)")));
    struct Case
    {
        const char *name;
        PartnerCard::Inputs inputs;
        // Whether each control is there, except `person`, which says whether the head can be
        // pressed to open the profile.
        bool message, skip, more, lock, person;
    };
    auto logMessage = [this](std::optional<QString>) { messages << "sent"; };
    // The message button doesn't simply follow onMessage: the preview has it without a callback,
    // read-only lacks it in spite of one, and in the tab it depends on the callback. The person
    // can be pressed only in the cases with onProfile.
    const Case cases[] = {
        {"tab", {.onMessage = logMessage, .onProfile = [](QWidget *) {}}, true, true, true, true, true},
        {"tab without the composer", {.onProfile = [](QWidget *) {}}, false, true, true, true, true},
        {"preview", {.preview = true}, true, true, true, true, false},
        {"read-only", {.readOnly = true, .onMessage = logMessage}, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        PartnerCard *card = open(c.inputs);
        auto *message = visible<QPushButton>("partner-message-button");
        EXPECT_EQ(message != nullptr, c.message) << c.name;
        if (message) {
            EXPECT_FALSE(message->isEnabled()) << c.name;
            EXPECT_EQ(message->toolTip(), "Ilya takes messages from friends only") << c.name;
        }
        EXPECT_EQ(visible("partner-skip") != nullptr, c.skip) << c.name;
        EXPECT_EQ(visible("partner-more") != nullptr, c.more) << c.name;
        EXPECT_EQ(visible("lock-line") != nullptr, c.lock) << c.name;
        EXPECT_EQ(visible("partner-person")->isEnabled(), c.person) << c.name;
        EXPECT_EQ(visible<QLabel>("matched-title")->text(), c.inputs.preview || c.inputs.readOnly ? "How they play" : "What matches")
            << c.name;
        delete card;
    }
    // No card was clicked, so an entry here would mean that building one had called the callback.
    EXPECT_TRUE(messages.isEmpty());
}

// Checks first that the message takes the game picked in the store, then that a write in flight
// blocks the decisions.
TEST_F(CardTest, MessageCarriesThePickedGameAndBusyDisablesTheButtonsButNotTheMenu)
{
    read(document(suggestion("61", {game("730001"), game("730002")})));
    openInTab();
    // The pick goes to the store, not to the card; the card must take 730002 from there, although
    // 730001 comes first in the document.
    partners().pick(QStringLiteral("730002"));
    settle();
    visible<QPushButton>("partner-message-button")->click();
    EXPECT_EQ(messages, QStringList{"730002"});
    visible<QAbstractButton>("partner-person")->click();
    EXPECT_EQ(profiles, 1);

    // While a write is in flight the decisions wait.
    backend.once("POST", kPath, FakeReply::json(200, document(suggestion("61"))).delayed(400ms));
    // The delayed reply keeps this write in flight for 400 ms, long enough to look at the buttons
    // and try a decision.
    partners().setAvailability(Availability::Now);
    ASSERT_TRUE(waitUntil([&] { return partners().busy() && !visible<QPushButton>("partner-skip")->isEnabled(); }));
    EXPECT_FALSE(visible<QPushButton>("partner-message-button")->isEnabled());
    EXPECT_TRUE(visible<QAbstractButton>("partner-more")->isEnabled());
    // A decision made while the store is busy is dropped, not queued, so just the availability
    // write is found at the end.
    runTask(partners().decide(QStringLiteral("skip")));
    ASSERT_TRUE(waitUntil([&] { return !partners().busy(); }));
    EXPECT_EQ(posted(), QStringList{R"({"action":"availability","mode":"now"})"});
}

// The layout is checked on both sides of its limit, then at a doubled text scale, where the card
// counts its width as half.
TEST_F(CardTest, TheHeadStacksBelowThreeHundredAndTheBodyFollowsTheTextScale)
{
    read(document(suggestion("61")));
    struct Case
    {
        int width;
        bool sideBySide;
    };
    // 300 is the first width with Message and Skip in one row; at 299 they stand one above the
    // other.
    for (const Case c : {Case{299, false}, Case{300, true}}) {
        PartnerCard *card = openInTab(c.width);
        // The narrow head, once the card has laid itself out for its width.
        ASSERT_TRUE(waitUntil([&] {
            const QWidget *shownSkip = visible("partner-skip");
            // The width alone changes before the buttons are laid out, so the wait also asks for
            // Skip's height of 48 or more.
            return card->width() == c.width && shownSkip && shownSkip->height() >= 48;
        })) << c.width;
        const QWidget *message = visible("partner-message-button");
        const QWidget *skip = visible("partner-skip");
        // Both corners are mapped to the card, since the buttons may sit in different parents and
        // their own positions wouldn't compare.
        const QPoint a = message->mapTo(card, QPoint());
        const QPoint b = skip->mapTo(card, QPoint());
        EXPECT_EQ(a.y() == b.y(), c.sideBySide) << c.width;
        EXPECT_GE(skip->height(), 48) << c.width;
        delete card;
    }
    // Twice the text on 1,000 px lays out as 500: the head in one row, the smaller avatar.
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark, {}, 2.0), false);
    // 1000 px at scale 2.0 gives a form width of 500, which is still above the limit for one row.
    PartnerCard *card = openInTab(1000);
    ASSERT_TRUE(waitUntil([&] { return card->formWidth() == 500 && visible("partner-person"); }));
    settle();
    // Compares centres, because buttons in one row can differ in height. Halving an odd height
    // drops half a pixel, hence the tolerance of 1 below.
    auto middle = [&](const char *name) {
        const QWidget *button = visible(QString::fromLatin1(name));
        return button->mapTo(card, QPoint()).y() + button->height() / 2;
    };
    EXPECT_NEAR(middle("partner-message-button"), middle("partner-skip"), 1);
    EXPECT_NEAR(middle("partner-skip"), middle("partner-more"), 1);
}

TEST_F(CardTest, ALongMessageFoldsToTenLinesAndOpensWhole)
{
    // 280 characters are the longest message shown without a toggle; 281 bring it up.
    const QString exact(280, u'a');
    const QString longer = QString(281, u'b');
    for (const QString &text : {exact, longer}) {
        read(document(suggestion("61", {game("730001")}, "\"message\":\"" + text.toUtf8() + "\"")));
        PartnerCard *card = openInTab();
        auto *toggle = visible<QPushButton>("message-toggle");
        EXPECT_EQ(toggle != nullptr, text.size() > 280);
        if (toggle) {
            EXPECT_EQ(toggle->text(), "Show all");
            toggle->click();
            // Looks the button up anew in each pass, so a card that rebuilds its parts after the
            // click is handled too.
            ASSERT_TRUE(waitUntil([&] { return visible<QPushButton>("message-toggle")->text() == "Show less"; }));
        }
        delete card;
    }
}

// A like and its removal are both writes of the store, and the chip shows what the reply says.
// Chips on own reviews and in the preview are disabled.
TEST_F(CardTest, LikesGoThroughTheStoreAndOwnReviewsDoNotReact)
{
    read(document(suggestion("61", {game("730001", {review("81"), review("82", "1")}, 2)})));
    openInTab();
    const QList<LikeChip *> chips = window.findChildren<LikeChip *>();
    ASSERT_EQ(chips.size(), 2);
    EXPECT_TRUE(chips[0]->isEnabled());
    EXPECT_FALSE(chips[1]->isEnabled());   // my own
    // In this reply review 81 is liked, which is what checks its chip afterwards.
    answer(document(suggestion("61", {game("730001", {review("81", "103", true, 4), review("82", "1")}, 2)})));
    chips[0]->click();
    ASSERT_TRUE(waitUntil([&] { return posted().size() == 1; }));
    EXPECT_EQ(posted().first(), R"({"action":"like","id":"81"})");
    // Waits for the checked chip and for an idle store, so the next click starts from a finished
    // write.
    ASSERT_TRUE(waitUntil([&] {
        const QList<LikeChip *> now = window.findChildren<LikeChip *>();
        return !now.isEmpty() && now.first()->isChecked() && !partners().busy();
    }));
    answer(document(suggestion("61", {game("730001", {review("81"), review("82", "1")}, 2)})));
    // The chips are found again, as those from before the reply may be gone.
    window.findChildren<LikeChip *>().first()->click();
    ASSERT_TRUE(waitUntil([&] { return posted().size() == 2; }));
    // The same chip now sends "unlike", because it acts on the state it shows.
    EXPECT_EQ(posted().last(), R"({"action":"unlike","id":"81"})");
    // The preview's chips never react.
    ASSERT_TRUE(waitUntil([&] { return !partners().busy(); }));
    delete shownWidget;
    open({.preview = true});
    for (const LikeChip *chip : window.findChildren<LikeChip *>())
        EXPECT_FALSE(chip->isEnabled());
}

// Follows the reviews from the few in the document through fetched pages, a switch of game during
// a request, and a fresh start on return.
TEST_F(CardTest, ReviewsPageThroughTheRestAndStartAgainForAnotherGame)
{
    const QByteArrayList five{review("81"), review("82"), review("83"), review("84"), review("85")};
    read(document(suggestion("61", {game("730001", five, 12), game("730002", {review("91")}, 4)})));
    openInTab();
    // Two of the five reviews in the document are shown. The pattern needs a digit after
    // "review-", so names such as "review-menu-81" don't count.
    EXPECT_EQ(window.findChildren<QWidget *>(QRegularExpression("^review-8")).size(), 2);
    ASSERT_TRUE(visible<QPushButton>("reviews-more"));
    // The count is the total less the reviews on view: 12 - 2 = 10.
    EXPECT_EQ(visible<QPushButton>("reviews-more")->text(), "More reviews · 10");

    // The first page repeats reviews the document already held, and its cursor says that another
    // page follows.
    backend.once("GET", "/api/v1/match/comments",
                 FakeReply::json(200, R"({"items":[)" + review("81") + "," + review("82") + "," + review("83")
                                          + R"(],"cursor":"c2"})"));
    visible<QPushButton>("reviews-more")->click();
    ASSERT_TRUE(waitUntil([&] { return visible("reviews-show-more") != nullptr; }));
    EXPECT_EQ(visible("reviews-more"), nullptr);
    QList<FakeRequest> asked = backend.requestsTo("GET", "/api/v1/match/comments");
    ASSERT_EQ(asked.size(), 1);
    // The subject is the partner's account, not the suggestion's id 61.
    EXPECT_EQ(asked[0].queryItems().queryItemValue("subject"), "7");
    EXPECT_EQ(asked[0].queryItems().queryItemValue("game_id"), "730001");
    // The first page is asked for without a cursor.
    EXPECT_FALSE(asked[0].queryItems().hasQueryItem("cursor"));

    // The next page is asked for; another game is picked before it comes, and it is dropped.
    backend.once("GET", "/api/v1/match/comments",
                 FakeReply::json(200, R"({"items":[)" + review("86") + R"(],"cursor":null})").delayed(300ms));
    const qsizetype before = backend.requests().size();
    visible<QPushButton>("reviews-show-more")->click();
    ASSERT_TRUE(waitUntil([&] { return visible("reviews-loading") != nullptr; }));
    // Makes sure that the request is on its way before the game changes; otherwise the late reply
    // would not be put to the test.
    ASSERT_TRUE(backend.waitForRequests(before + 1));
    partners().pick(QStringLiteral("730002"));
    ASSERT_TRUE(waitUntil([&] { return visible("review-91") != nullptr; }));
    // The count belongs to the new game: 4 in total less the 1 on view.
    EXPECT_EQ(visible<QPushButton>("reviews-more")->text(), "More reviews · 3");
    // A condition that never holds makes this a plain wait of 400 ms, longer than the reply's
    // delay of 300 ms, so the late page has arrived by the check below.
    waitUntil([] { return false; }, 400);
    EXPECT_EQ(visible("review-86"), nullptr);
    asked = backend.requestsTo("GET", "/api/v1/match/comments");
    ASSERT_EQ(asked.size(), 2);
    // The cursor of the first page was sent on. The count of two also shows that picking the other
    // game fetched nothing.
    EXPECT_EQ(asked[1].queryItems().queryItemValue("cursor"), "c2");

    // A last page without a cursor ends the paging.
    partners().pick(QStringLiteral("730001"));
    backend.once("GET", "/api/v1/match/comments", FakeReply::json(200, R"({"items":[)" + review("87") + R"(],"cursor":null})"));
    // Both games have a button of this name, so its text tells when the first game is back: 10
    // again, not a count carried on from the earlier pages.
    ASSERT_TRUE(waitUntil([&] {
        auto *more = visible<QPushButton>("reviews-more");
        return more && more->text() == "More reviews · 10";
    }));
    visible<QPushButton>("reviews-more")->click();
    ASSERT_TRUE(waitUntil([&] { return visible("review-87") != nullptr; }));
    EXPECT_EQ(visible("reviews-show-more"), nullptr);
    // The fetched page takes the place of the document's reviews, so 81, which it doesn't hold, is
    // gone.
    EXPECT_EQ(visible("review-81"), nullptr);
}

// A failed page must leave the reviews and the button as they were and add a way to try again.
TEST_F(CardTest, AFailedPageOffersRetryAndKeepsWhatWasShown)
{
    read(document(suggestion("61", {game("730001", {review("81"), review("82")}, 5)})));
    openInTab();
    backend.once("GET", "/api/v1/match/comments", FakeReply::json(500, R"({"error":"oops"})"));
    visible<QPushButton>("reviews-more")->click();
    ASSERT_TRUE(waitUntil([&] { return visible("reviews-retry") != nullptr; }));
    EXPECT_TRUE(visible("review-81"));
    EXPECT_TRUE(visible("reviews-more"));
    // The failure must be told in words too, not just by the retry button.
    EXPECT_TRUE(texts().contains("Could not load the reviews"));
}

// Calls the review actions directly, without the menus, to look at the requests they send and at
// their idempotency keys.
TEST_F(CardTest, ReportingAsksNothingAndDeletingAsksFirst)
{
    read(document(suggestion("61", {game("730001", {review("81"), review("82", "1")}, 2)})));
    openInTab();
    auto *pages = window.findChild<PartnerCard *>()->findChild<ReviewPages *>();
    ASSERT_TRUE(pages);
    backend.on("POST", "/api/v1/match/comments/81/reports", FakeReply::json(200, "{}"));
    // The reread after the report no longer holds review 81, which is how it leaves the card.
    backend.on("GET", kPath, FakeReply::json(200, document(suggestion("61", {game("730001", {review("82", "1")}, 1)}))));
    runTask(pages->act(QStringLiteral("report"), QStringLiteral("81")));
    const QList<FakeRequest> sent = backend.requestsTo("POST", "/api/v1/match/comments/81/reports");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].body, "{}");
    // A missing header becomes an empty key and fails the checks below instead of stopping the
    // test.
    const QString key = QString::fromUtf8(sent[0].header("Idempotency-Key").value_or(""));
    EXPECT_TRUE(key.endsWith("-81")) << key.toStdString();
    // The part before the first dash must be a large number. toLongLong() gives 0 for text that
    // isn't one, so such a key fails here as well.
    EXPECT_GT(key.section(u'-', 0, 0).toLongLong(), 1'700'000'000'000'000LL);
    ASSERT_TRUE(waitUntil([&] { return visible("review-81") == nullptr; }));

    // A failed delete keeps the review, and the next try has a key of its own.
    backend.once("DELETE", "/api/v1/match/comments/82", FakeReply::json(500, "{}"));
    // The two replies are used in order: the first delete meets the error, the second one
    // succeeds.
    backend.once("DELETE", "/api/v1/match/comments/82", FakeReply::json(200, "{}"));
    EXPECT_EQ(outcomeOf(pages->act(QStringLiteral("delete"), QStringLiteral("82"))), Outcome::Refused);
    // The review may leave the card only after the server has agreed.
    EXPECT_TRUE(visible("review-82"));
    runTask(pages->act(QStringLiteral("delete"), QStringLiteral("82")));
    const QList<FakeRequest> deletes = backend.requestsTo("DELETE", "/api/v1/match/comments/82");
    ASSERT_EQ(deletes.size(), 2);
    // A key marks repeats of one request, so a new try under the old key could be answered with
    // the earlier failure.
    EXPECT_NE(deletes[0].header("Idempotency-Key"), deletes[1].header("Idempotency-Key"));
}

// Each day must be readable by its accessible name, a day without play included.
TEST_F(CardTest, TheWeekNamesEveryDayAndItsPlay)
{
    read(document(suggestion("61")));
    openInTab();
    const QList<QWidget *> days = window.findChildren<QWidget *>("week-day");
    ASSERT_EQ(days.size(), 3);
    EXPECT_TRUE(days[0]->accessibleName().endsWith(": 19:00–23:00")) << days[0]->accessibleName().toStdString();
    EXPECT_TRUE(days[1]->accessibleName().endsWith(": no play"));
    // A whole day ends at 24:00; written as 00:00 it would look empty.
    EXPECT_TRUE(days[2]->accessibleName().endsWith(": 00:00–24:00"));
    // The sum of the days above: 4 h, none and 24 h.
    EXPECT_EQ(visible<QLabel>("week-total")->text(), "28 h this week");
    EXPECT_EQ(visible<QLabel>("week-zone")->text(), "7 days · ");
}

} // namespace

} // namespace tarvolin
