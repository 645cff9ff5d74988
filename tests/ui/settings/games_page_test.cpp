// The Games settings page over the fake backend and a scripted host: the play-time text, the
// privacy switches through the save bar, the running game with hiding, and the which-game
// question answered from the page.
#include "settings_fixture.h"

#include "state/games/game_host_fixture.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/games/game_watch.h"
#include "state/preferences/preferences.h"
#include "ui/games/game_picker.h"
#include "ui/games/game_texts.h"
#include "ui/games/game_tile.h"
#include "ui/games/library_entry.h"
#include "ui/games/library_window.h"
#include "ui/settings/games_page.h"
#include "ui/settings/save_bar.h"
#include "ui/settings/setting_row.h"
#include "ui/settings/toggle_switch.h"

#include "support/named_cases.h"
#include "support/wait_until.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;

// Checks the games page from the outside: the page tests queue replies on the fake backend, feed
// READY, open the page by its title and then click widgets found by object name. Results are read
// from three sides: what the page shows, what the preferences or the store hold, and which
// requests were sent. The scripted `running` value is filled before READY, so the game is already
// there when the page opens. What crosses the host or the network arrives later, so those tests
// poll with waitUntil before they assert. The play-time text is checked apart from the page, as a
// table.
struct PlayedCase
{
    const char *name;
    std::chrono::seconds duration;
    const char *english;
    const char *russian;
};

// The rows stand on the edges where the text changes its form. 59 s is still "just now", and so is
// a start that lies an hour ahead; 60 min drops the minutes and reads "1 h"; 23:59:59 cuts the
// seconds off instead of rounding up to a day; at 24 h the exact figure is given up.
const PlayedCase kPlayed[] = {
    {"under_a_minute", 59s, "just now", "только что"},
    {"in_the_future", -3600s, "just now", "только что"},
    {"minutes", 42min, "42 min", "42 мин"},
    {"one_hour", 60min, "1 h", "1 ч"},
    {"hour_and_minute", 61min, "1 h 1 min", "1 ч 1 мин"},
    {"almost_a_day", 23h + 59min + 59s, "23 h 59 min", "23 ч 59 мин"},
    {"a_day", 24h, "over 24 h", "больше 24 ч"},
};

class PlayedForTexts : public testing::TestWithParam<PlayedCase> {};

TEST_P(PlayedForTexts, ReadsInBothLanguages)
{
    // Both texts come from a lookup by locale, so the application's own language need not be
    // switched and put back.
    EXPECT_EQ(playedFor(lookupL10n(QLocale(QLocale::English)), GetParam().duration), GetParam().english);
    EXPECT_EQ(playedFor(lookupL10n(QLocale(QLocale::Russian)), GetParam().duration), QString::fromUtf8(GetParam().russian));
}

INSTANTIATE_TEST_SUITE_P(GamesPage, PlayedForTexts, testing::ValuesIn(kPlayed), CaseName());

// The helpers look the widgets up on each call instead of keeping pointers, so a part of the page
// that was rebuilt in between is found in its new form.
class GamesSettings : public GameHostFixture<SettingsFixture>
{
protected:
    GamesPage &page() { return content<GamesPage>(); }
    // The keys of the switches double as their object names. An unknown key gives null.
    ToggleSwitch *toggle(const QString &key) { return page().findChild<ToggleSwitch *>(key); }
    QPushButton *button(const QString &name) { return page().findChild<QPushButton *>(name); }
    // A widget that is missing and one that is hidden both count as not shown. isVisibleTo asks
    // about the chain up to the page only, so the answer does not depend on the window above it.
    bool shows(const QString &name)
    {
        QWidget *found = page().findChild<QWidget *>(name);
        return found && found->isVisibleTo(&page());
    }
    // The names keep the order in which findChildren meets the rows; nothing is sorted here, and
    // the test of the text order relies on that.
    QStringList hiddenRows()
    {
        QStringList names;
        for (QWidget *row : page().findChildren<QWidget *>(QStringLiteral("hiddenGame"))) {
            if (row->isVisibleTo(&page()))
                names.append(row->accessibleName());
        }
        return names;
    }
};

TEST_F(GamesSettings, LeadsIntoTheLibraryWithoutAnImportTime)
{
    // The one game has no card in the second reply and is counted all the same: the number follows
    // the games list.
    backend.on("GET", "/api/v1/me/games", FakeReply::json(200, R"({"items":[{"game_id":"5","minutes_total":60}]})"));
    backend.on("GET", "/api/v1/game-cards", FakeReply::json(200, R"({"items":[]})"));
    ready(settingsReadyJson());
    open(QStringLiteral("Games"));
    auto *library = page().findChild<LibraryEntry *>();
    ASSERT_TRUE(library);
    ASSERT_TRUE(waitUntil([&] { return library->count() == 1; }));
    EXPECT_EQ(library->line(), "1 game");
    library->click();
    LibraryWindow *shown = nullptr;
    // The assignment in the condition leaves the window in `shown` for the checks below.
    // Visibility is asked as well, because the object may exist before it is on screen.
    ASSERT_TRUE(waitUntil([&] { return (shown = window.findChild<LibraryWindow *>()) && shown->isVisible(); }));
    EXPECT_FALSE(shown->isPicking());
    shown->reject();
    // Closing has to end in deletion, not just in a hidden window, so the wait is for it to leave
    // the children of `window`.
    ASSERT_TRUE(waitUntil([&] { return !window.findChild<LibraryWindow *>(); }));
}

TEST_F(GamesSettings, SwitchesWaitForSaveAndHoursFollowTheCommonGamesSwitch)
{
    ready(settingsReadyJson());
    open(QStringLiteral("Games"));
    SettingRow *hours = nullptr;
    for (SettingRow *row : page().findChildren<SettingRow *>()) {
        if (row->title() == u"Show friends my hours")
            hours = row;
    }
    ASSERT_NE(hours, nullptr);
    // The fixture's account has show_game on and names neither share_common nor share_hours, which
    // count as off; hence the hidden hours row.
    EXPECT_TRUE(toggle(GamesPage::showGameKey())->isChecked());
    EXPECT_FALSE(hours->isVisibleTo(&page()));

    // The hours row follows the pending value of the common-games switch, so it appears before
    // anything is stored.
    toggle(GamesPage::shareCommonKey())->click();
    EXPECT_TRUE(hours->isVisibleTo(&page()));
    toggle(GamesPage::shareHoursKey())->click();
    toggle(GamesPage::showGameKey())->click();
    // Three switches have been moved by now and each is only a draft.
    EXPECT_TRUE(sent("PUT", "/api/v1/me/privacy").isEmpty());

    backend.on("PUT", "/api/v1/me/privacy", FakeReply::json(200, settingsMeJson()));
    runTask(frame().page()->save());
    EXPECT_FALSE(frame().page()->error());
    const QList<FakeRequest> writes = sent("PUT", "/api/v1/me/privacy");
    ASSERT_EQ(writes.size(), 3);
    // Each switch is a write of its own, in the order of the clicks. The reply repeats the
    // original account, so the stored choices never change and each body is those choices plus one
    // difference: the second has share_hours but not the share_common of the first.
    EXPECT_EQ(writes[0].body, R"({"friend_requests":"everyone","message_requests":"servers","show_game":true,"share_common":true})");
    EXPECT_EQ(writes[1].body, R"({"friend_requests":"everyone","message_requests":"servers","show_game":true,"share_hours":true})");
    EXPECT_EQ(writes[2].body, R"({"friend_requests":"everyone","message_requests":"servers","show_game":false})");
}

TEST_F(GamesSettings, TurningCommonGamesOffHidesHoursBeforeSaving)
{
    // The replaced text must match the fixture's JSON to the letter; otherwise share_common stays
    // absent and the assertion below stops the test.
    ready(settingsReadyJson(settingsMeJson().replace(R"("show_game":true)", R"("show_game":true,"share_common":true)")));
    open(QStringLiteral("Games"));
    ASSERT_TRUE(toggle(GamesPage::shareCommonKey())->isChecked());
    EXPECT_TRUE(toggle(GamesPage::shareHoursKey())->isVisibleTo(&page()));
    toggle(GamesPage::shareCommonKey())->click();
    EXPECT_FALSE(toggle(GamesPage::shareHoursKey())->isVisibleTo(&page()));
    // Back to the stored value: nothing is pending.
    toggle(GamesPage::shareCommonKey())->click();
    EXPECT_TRUE(frame().page()->saveBar()->isHidden());
}

TEST_F(GamesSettings, TheRunningGameHidesAndShowsAgain)
{
    // 61 minutes back, which reads "1 h 1 min". The test has almost a minute before the text would
    // move on to the next one.
    running = {ChannelValue::Map{{"exe", "valheim.exe"}, {"started", QDateTime::currentMSecsSinceEpoch() - 61 * 60 * 1000}}};
    ready(settingsReadyJson());
    open(QStringLiteral("Games"));
    // Just after opening the game may not have been recognised yet, so either state will do;
    // showing neither is the failure.
    EXPECT_TRUE(shows(QStringLiteral("noGameSeen")) || shows(QStringLiteral("currentGame")));
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("currentGame")); }));
    EXPECT_FALSE(shows(QStringLiteral("noGameSeen")));
    EXPECT_EQ(page().findChild<QLabel *>(QStringLiteral("playingFor"))->text(), "Playing for 1 h 1 min");
    EXPECT_EQ(button(QStringLiteral("hideCurrentGame"))->text(), "Don't show this game");
    EXPECT_TRUE(hiddenRows().isEmpty());

    button(QStringLiteral("hideCurrentGame"))->click();
    ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("hideCurrentGame"))->text() == u"Show"; }));
    // The game is hidden under its name, not under the executable it was seen by.
    EXPECT_EQ(preferences.hiddenGames(), QStringList{"Valheim"});
    ASSERT_TRUE(waitUntil([&] { return hiddenRows() == QStringList{"Valheim"}; }));

    button(QStringLiteral("hideCurrentGame"))->click();
    ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("hideCurrentGame"))->text() == u"Don't show this game"; }));
    // Asks for the object itself, since hiddenRows would also accept a row that was merely made
    // invisible.
    EXPECT_FALSE(page().findChild<QWidget *>(QStringLiteral("hiddenGame")));
    EXPECT_TRUE(preferences.hiddenGames().isEmpty());
}

TEST_F(GamesSettings, HiddenNamesAreListedInTextOrder)
{
    preferences.setGameHidden(QStringLiteral("Valheim"), true);
    preferences.setGameHidden(QStringLiteral("Apex"), true);
    preferences.setGameHidden(QStringLiteral("apex"), true);
    ready(settingsReadyJson());
    open(QStringLiteral("Games"));
    // Capitals sort before small letters, so "apex" comes after "Valheim". Names that differ only
    // in case remain two entries.
    EXPECT_EQ(hiddenRows(), (QStringList{"Apex", "Valheim", "apex"}));
}

// Opens the page on a game the backend cannot settle between two candidates. The question may not
// be on the page yet when the constructor returns, so the tests begin by waiting for it.
class GamesPageQuestion : public GamesSettings
{
protected:
    GamesPageQuestion()
    {
        backend.on("POST", "/api/v1/game-resolution", FakeReply::json(200, R"({"status":"ambiguous","candidates":[{"id":"730001","name":"Night Raid"},{"id":"730002","name":"Harbor Lights"}]})"));
        running = {ChannelValue::Map{{"exe", "valheim.exe"}, {"started", QDateTime::currentMSecsSinceEpoch()}, {"steam_app", "892970"}}};
        ready(settingsReadyJson());
        open(QStringLiteral("Games"));
    }
};

TEST_F(GamesPageQuestion, RememberStoresThePickedCandidate)
{
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("whichGame")); }));
    EXPECT_FALSE(shows(QStringLiteral("currentGame")));
    // The first candidate is picked from the start, so there is an answer even before a radio
    // button is touched.
    EXPECT_EQ(page().pick(), "730001");
    page().findChild<QRadioButton *>(QStringLiteral("candidate-730002"))->click();
    EXPECT_EQ(page().pick(), "730002");
    button(QStringLiteral("rememberGame"))->click();
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("currentGame")); }));
    // The answer is kept under the executable's name, with the id of the game as its value.
    EXPECT_EQ(preferences.gameChoices().value("valheim.exe"), u"730002");
    EXPECT_FALSE(store->games().question());
}

// "Another one" asks the catalog: a picker closed without a game leaves the question open, a game
// picked there is remembered.
TEST_F(GamesPageQuestion, AnotherOneIsFoundInTheCatalog)
{
    backend.on("GET", "/api/v1/games", FakeReply::json(200, R"({"items":[{"id":"892970","name":"Valheim"}]})"));
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("whichGame")); }));
    // This choice is no game itself: with it, the remember button opens the picker instead of
    // storing something.
    page().findChild<QRadioButton *>(QStringLiteral("candidate-catalog"))->click();
    EXPECT_EQ(page().pick(), "");
    // Searches below every top-level widget, so it does not matter which window the picker was
    // given as parent. Hidden ones are passed over, because a rejected picker may live on for a
    // while and must not be taken for the second one.
    const auto picker = [] {
        for (QWidget *shown : QApplication::topLevelWidgets()) {
            for (auto *found : shown->findChildren<GamePicker *>()) {
                if (found->isVisible())
                    return found;
            }
        }
        // The cast gives both returns the same type, which a lambda without a declared return type
        // needs.
        return static_cast<GamePicker *>(nullptr);
    };

    button(QStringLiteral("rememberGame"))->click();
    ASSERT_TRUE(waitUntil([&] { return picker() != nullptr; }));
    picker()->reject();
    ASSERT_TRUE(waitUntil([&] { return picker() == nullptr; }));
    EXPECT_TRUE(store->games().question());
    EXPECT_TRUE(preferences.gameChoices().isEmpty());

    button(QStringLiteral("rememberGame"))->click();
    ASSERT_TRUE(waitUntil([&] { return picker() != nullptr; }));
    picker()->field()->setText(QStringLiteral("valheim"));
    // The row of a game is there to click only once the search has its results.
    ASSERT_TRUE(waitUntil([&] { return picker()->shown() == GamePicker::Shown::Results; }));
    picker()->findChild<QAbstractButton *>(QStringLiteral("game-892970"))->click();
    ASSERT_TRUE(waitUntil([&] { return !store->games().question(); }));
    EXPECT_EQ(preferences.gameChoices().value("valheim.exe"), u"892970");
}

TEST_F(GamesPageQuestion, NotNowStoresNothingAndTheQuestionStaysAway)
{
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("whichGame")); }));
    button(QStringLiteral("notNow"))->click();
    // The question is closed in the store and not just taken off the page, while the empty choices
    // show that this was no answer.
    ASSERT_TRUE(waitUntil([&] { return !store->games().question(); }));
    EXPECT_FALSE(shows(QStringLiteral("whichGame")));
    EXPECT_TRUE(preferences.gameChoices().isEmpty());
}

} // namespace

} // namespace tarvolin
