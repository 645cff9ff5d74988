// The Partners tab over the fake backend: its body by the store's state, the shortcuts above the
// card, the card kept for the same suggestion and made anew for another, the tab switch, the
// availability button and its menu, the find-a-team page's header and body by the tab, and the
// lists of all games, saved and excluded people.
#include "ui/partners/partners_view.h"

#include "partner_fixture.h"

#include "state/partners/game_feedback.h"
#include "ui/partners/availability_button.h"
#include "ui/partners/partner_card.h"
#include "ui/partners/partner_lists.h"
#include "ui/teams/find_teams_page.h"
#include "ui/teams/results_column.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

namespace tarvolin {

namespace {

using namespace partner_json;

class TabTest : public PartnerViews
{
protected:
    // Tests bring the store into the wanted state first and open the view on it afterwards.
    PartnersView *openView(PartnerViewHooks hooks = {})
    {
        auto *view = new PartnersView(*store, std::move(hooks));
        show(view);
        return view;
    }

    // A game of the all-games answer.
    static QByteArray played(int id, bool common = false)
    {
        // The number is added to 730000, so played(2) is the game "730002" that the search and the
        // pick look for.
        return R"({"game_id":")" + QByteArray::number(730000 + id) + R"(","common":)" + (common ? "true" : "false")
               + R"(,"minutes":90,"source":"steam"})";
    }
};

TEST_F(TabTest, TheBodyFollowsTheStore)
{
    struct Case
    {
        const char *name;
        QByteArray document;   // empty: the read fails
        const char *shown;
    };
    // The rows share one store and run in order, so each also checks the change from the state
    // left by the row before. The failed row follows a successful read and must still show the
    // failure.
    const Case cases[] = {
        {"suggestions off", partner_json::document({}, {}, false), "partners-off"},
        {"failed", {}, "partners-failed"},
        {"a suggestion", partner_json::document(suggestion("61")), "partner-card"},
        {"nobody", partner_json::document({}), "partners-empty"},
    };
    for (const Case &c : cases) {
        // A failed read replaces the route's answer with a 500 and waits for the store to notice;
        // the other rows go through read().
        if (c.document.isEmpty()) {
            backend.on("GET", kPath, FakeReply::json(500, R"({"error":"oops"})"));
            partners().sync();
            ASSERT_TRUE(waitUntil([&] { return partners().failed(); }));
        } else {
            read(c.document);
        }
        PartnersView *view = openView();
        EXPECT_NE(visible(QString::fromLatin1(c.shown)), nullptr) << c.name;
        // The bodies exclude one another, and the loading bone must be gone as well once the store
        // has settled.
        for (const char *other : {"partners-off", "partners-failed", "partner-card", "partners-empty", "partner-card-bone"}) {
            if (QLatin1String(other) != QLatin1String(c.shown)) {
                EXPECT_EQ(visible(QString::fromLatin1(other)), nullptr) << c.name << " shows " << other;
            }
        }
        // The view is removed before the next row, so that a widget left over from it cannot be
        // found in place of the new one.
        delete view;
    }
    // Off and the settings page not in this client: no button leads nowhere.
    read(partner_json::document({}, {}, false));
    // No onSettings hook is passed here, and that alone removes the button: the next test passes
    // one and finds it in the same off state.
    openView();
    EXPECT_EQ(visible("partners-open-settings"), nullptr);
}

TEST_F(TabTest, LoadingShowsTheBoneEvenWithSuggestionsOffAndRetryLoadsAgain)
{
    backend.on("GET", kPath, FakeReply::json(500, R"({"error":"oops"})"));
    partners().sync();
    ASSERT_TRUE(waitUntil([&] { return partners().failed(); }));
    int settings = 0;
    openView({.onSettings = [&] { ++settings; }});
    ASSERT_TRUE(visible("partners-failed"));
    // The delay keeps the store loading long enough for the bone to be seen. The answer that
    // follows has suggestions off, so the bone has to win over the off body while loading and give
    // way to it afterwards.
    backend.on("GET", kPath, FakeReply::json(200, partner_json::document({}, {}, false)).delayed(300ms));
    visible<QPushButton>("partners-retry")->click();
    ASSERT_TRUE(waitUntil([&] { return visible("partner-card-bone") != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return visible("partners-off") != nullptr; }));
    visible<QPushButton>("partners-open-settings")->click();
    EXPECT_EQ(settings, 1);
}

TEST_F(TabTest, TheShortcutsCountSavedPeopleAndOpenRatingsOnlyWithTheirFeature)
{
    const QByteArray saved = R"("saved":[{"id":"51","player_id":"8","name":"Dana"}])";
    // The deadline lies far ahead and can_review is true, so the rating counts as open on whatever
    // day the test runs.
    backend.on("GET", "/api/v1/match/interactions",
               FakeReply::json(200, R"({"items":[{"id":"66","game_id":"730001","ended_at":"2026-01-01T10:00:00Z",)"
                                    R"("deadline":"2099-01-01T10:00:00Z","impression":"","can_review":true,"people":[]}]})"));
    runTask(store->feedback().load());
    ASSERT_EQ(store->feedback().open().size(), 1);
    read(document(suggestion("61"), saved));
    int ratings = 0;
    // The hook is what makes the ratings shortcut appear; the store holds one open rating in both
    // halves of this test.
    openView({.onRatings = [&](QWidget *) { ++ratings; }});
    ASSERT_TRUE(visible<QPushButton>("lists-ratings"));
    EXPECT_EQ(visible<QPushButton>("lists-ratings")->text(), "Ratings · 1");
    EXPECT_EQ(visible<QPushButton>("lists-saved")->text(), "Saved · 1");
    visible<QPushButton>("lists-ratings")->click();
    EXPECT_EQ(ratings, 1);
    // Takes the first view down so the checks below see the second one alone.
    delete shownWidget;

    // Without the ratings sheet the count is not offered; without saved people nothing is.
    read(document(suggestion("61")));
    // The store still has its open rating, but this view has no onRatings hook, so the shortcut
    // stays away. The new document names no saved people, which removes the other one.
    openView();
    EXPECT_EQ(visible("lists-ratings"), nullptr);
    EXPECT_EQ(visible("lists-saved"), nullptr);
    // With both shortcuts gone the row takes no height, so it leaves no gap above the card.
    EXPECT_EQ(visible("partner-lists")->height(), 0);
}

TEST_F(TabTest, TheSamePersonKeepsTheCardAndAnotherGetsANewOne)
{
    read(document(suggestion("61")));
    PartnersView *view = openView();
    // A QPointer turns null when the card is destroyed, which tells a destroyed card from one that
    // was merely replaced in the view.
    QPointer<PartnerCard> first = view->card();
    ASSERT_TRUE(first);
    // The same suggestion id arrives in a new document. The card must be the same object, so
    // whatever state the widget holds survives a refresh.
    read(document(suggestion("61")));
    EXPECT_EQ(view->card(), first.data());
    read(document(suggestion("62")));
    settle();
    // The old card must be destroyed by the time settle() returns, not just taken out of the view.
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(view->card());
    EXPECT_EQ(view->card()->suggestion().id, "62");
}

TEST_F(TabTest, TheTabsSwitchTheStoresFlagAndTellEvenWhenItStays)
{
    auto *tabs = new PartnerTabs(*store);
    show(tabs);
    int told = 0;
    QObject::connect(&partners(), &Partners::changed, tabs, [&] { ++told; });
    auto *teams = visible<QAbstractButton>("tab-teams");
    auto *partnersTab = visible<QAbstractButton>("tab-partners");
    EXPECT_TRUE(teams->isChecked());
    // Teams is already the current tab. The click changes no flag but must still emit changed
    // once, and the button must not uncheck itself.
    QTest::mouseClick(teams, Qt::LeftButton);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(partners().partnersTab);
    EXPECT_TRUE(teams->isChecked());
    QTest::mouseClick(partnersTab, Qt::LeftButton);
    EXPECT_TRUE(partners().partnersTab);
    EXPECT_TRUE(partnersTab->isChecked());
    EXPECT_FALSE(teams->isChecked());
    // Switching tabs is local to the client: nothing is posted to the backend.
    EXPECT_TRUE(backend.requestsTo("POST", kPath).isEmpty());
}

TEST_F(TabTest, TheFindATeamPageShowsTheTabsTheAvailabilityAndThePartnersBody)
{
    read(document(suggestion("61")));
    auto *page = new FindTeamsPage(*store, {});
    show(page);
    ASSERT_TRUE(waitUntil([&] { return visible("partner-tabs") != nullptr; }));
    EXPECT_TRUE(visible("availability-button"));
    // The partners view does not exist before its tab is first chosen.
    EXPECT_EQ(page->partnersView(), nullptr);
    QTest::mouseClick(visible<QAbstractButton>("tab-partners"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return visible("partner-card") != nullptr; }));
    EXPECT_EQ(visible("availability-button"), nullptr);
    // isVisibleTo asks about the widget's state relative to the window, so the results column
    // counts as hidden even though the page still owns it.
    EXPECT_FALSE(page->results()->isVisibleTo(&window));
    QTest::mouseClick(visible<QAbstractButton>("tab-teams"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return visible("availability-button") != nullptr; }));
    EXPECT_EQ(visible("partner-card"), nullptr);
}

TEST_F(TabTest, TheAvailabilityLabelMenuAndChoice)
{
    // The time is built as 21:30 local and sent as UTC. The label must convert it back, so the
    // expected text holds in whatever zone the test runs.
    const QDateTime until = QDateTime(QDate(2026, 12, 1), QTime(21, 30)).toUTC();
    read(document(suggestion("61"), R"("availability":"now","now_until":")" + until.toString(Qt::ISODate).toUtf8() + "\""));
    // Both forms give the same label, but the compact one also carries it as a tooltip and is 48
    // high instead of 40.
    for (const bool compact : {false, true}) {
        auto *button = new AvailabilityButton(*store, compact);
        show(button);
        EXPECT_EQ(button->label(), "Looking until 21:30");
        EXPECT_EQ(button->toolTip(), compact ? "Looking until 21:30" : "");
        EXPECT_EQ(button->sizeHint().height(), compact ? 48 : 40);
        delete button;
    }
    auto *button = new AvailabilityButton(*store, false);
    show(button);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return button->menu() && button->menu()->isVisible(); }));
    QStringList checked;
    // Collects the checked items from the whole menu, so a second checked entry would fail the
    // comparison as much as a missing one.
    for (QAbstractButton *item : button->menu()->findChildren<QAbstractButton *>()) {
        if (item->isChecked())
            checked << item->objectName();
    }
    EXPECT_EQ(checked, QStringList{"availability-now"});
    // The prepared answer says open although the click asks for now. The label must follow what
    // the server returned, not what was requested.
    answer(document(suggestion("61"), R"("availability":"open")"));
    button->menu()->findChild<QAbstractButton *>("availability-now")->click();
    ASSERT_TRUE(waitUntil([&] { return !partners().busy() && partners().availability() == Availability::Open; }));
    // The value in force is sent again when chosen again.
    EXPECT_EQ(posted(), QStringList{R"({"action":"availability","mode":"now"})"});
    EXPECT_EQ(button->label(), "Open to play");
    // Once a choice is made the button no longer holds a menu.
    EXPECT_EQ(button->menu(), nullptr);
}

TEST_F(TabTest, AllGamesListsTwentyFourAtATimeAndSearchesThemAll)
{
    // Thirty games, of which the first two are in common; this gives the line "30 games · in
    // common: 2".
    QByteArrayList thirty;
    for (int i = 1; i <= 30; ++i)
        thirty << played(i, i <= 2);
    backend.on("GET", "/api/v1/partners/games", FakeReply::json(200, R"({"items":[)" + thirty.join(',') + "]}"));
    read(document(suggestion("61")));
    auto *sheet = new AllGames(*store, *partners().suggestion());
    show(sheet);
    // The first page holds 24, which leaves 30 - 24 = 6 for the button's text.
    ASSERT_TRUE(waitUntil([&] { return sheet->selection().size() == 24; }));
    settle();
    EXPECT_TRUE(texts(sheet).contains("30 games · in common: 2"));
    ASSERT_TRUE(visible<QPushButton>("games-show-more"));
    EXPECT_EQ(visible<QPushButton>("games-show-more")->text(), "Show more · 6");
    visible<QPushButton>("games-show-more")->click();
    // The limit grows by a whole page to 48, beyond the 30 games there are. listed() is that
    // limit, while selection() holds the games really shown.
    ASSERT_TRUE(waitUntil([&] { return sheet->listed() == 48; }));
    settle();
    EXPECT_EQ(sheet->selection().size(), 30);
    EXPECT_EQ(visible("games-show-more"), nullptr);

    auto *field = visible<QLineEdit>("game-search");
    // Blank text counts as no search, so the full list stays.
    field->setText("  ");
    settle();
    EXPECT_EQ(sheet->selection().size(), 30);
    // The games answer carries ids and no titles, so the match for this text has to come from
    // names known outside that answer.
    field->setText("star");
    ASSERT_TRUE(waitUntil([&] { return sheet->selection().size() == 1; }));
    EXPECT_EQ(sheet->selection().first().gameId, "730002");
    field->setText("nothing like it");
    ASSERT_TRUE(waitUntil([&] { return texts(sheet).contains("No such game in the list."); }));

    // A pick sets the card's game.
    field->clear();
    // The last search left no rows, so the wait lets the list come back before a row is clicked.
    ASSERT_TRUE(waitUntil([&] { return visible("game-row-730002") != nullptr; }));
    visible<QAbstractButton>("game-row-730002")->click();
    EXPECT_EQ(partners().pickedGame(), "730002");
}

TEST_F(TabTest, SavedPeopleComeBackOrGoAndExclusionsAreLifted)
{
    // Each person has a record id and a player id. The requests below must carry the record id: 51
    // rather than 8, and 52 rather than 9.
    const QByteArray people = R"("saved":[{"id":"51","player_id":"8","name":"Dana"}],"excluded":[{"id":"52","player_id":"9","name":"Rolf"}])";
    read(document(suggestion("61"), people));
    auto *saved = new SavedPeople(*store);
    show(saved);
    ASSERT_TRUE(visible("person-51"));
    // The prepared answer no longer lists anyone as saved. The page empties because of this new
    // document; Rolf stays excluded for the second half.
    answer(document(suggestion("61"), R"("excluded":[{"id":"52","player_id":"9","name":"Rolf"}])"));
    visible<QAbstractButton>("unsave")->click();
    ASSERT_TRUE(waitUntil([&] { return visible("saved-none") != nullptr; }));
    EXPECT_EQ(posted(), QStringList{R"({"action":"unsave","id":"51"})"});
    EXPECT_TRUE(texts(saved).contains("You saved no one."));
    delete saved;

    int back = 0;
    auto *excluded = new ExcludedPage(*store, [&] { ++back; });
    show(excluded);
    ASSERT_TRUE(visible("person-52"));
    answer(document(suggestion("61")));
    visible<QPushButton>("give-back")->click();
    ASSERT_TRUE(waitUntil([&] { return visible("excluded-none") != nullptr; }));
    // The earlier unsave request is still in the list, so only the last entry is compared.
    EXPECT_EQ(posted().last(), R"({"action":"unexclude","id":"52"})");
    visible<QAbstractButton>("excluded-back")->click();
    EXPECT_EQ(back, 1);
}

} // namespace

} // namespace tarvolin
