// The connections page over the fake backend on a fed clock: which view it shows in which state
// of the two links, a link from "Connect" through the browser to the detail, and the switches as
// pending changes saved through the save bar.
#include "state/games/fed_clock.h"
#include "state/workspace_fixture.h"

#include "l10n/l10n.h"
#include "state/games/steam_link.h"
#include "state/games/twitch_link.h"
#include "ui/common/elided_label.h"
#include "ui/common/explain.h"
#include "ui/games/library_entry.h"
#include "ui/settings/confirm_card.h"
#include "ui/settings/connections_page.h"
#include "ui/settings/draft_page.h"
#include "ui/settings/drafts.h"
#include "ui/settings/linked_views.h"
#include "ui/settings/save_bar.h"
#include "ui/settings/service_entry.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/toggle_switch.h"

#include "support/named_cases.h"
#include "ui/common/snack_bars.h"
#include "ui/shown_dialog.h"

#include <QCheckBox>
#include <QPushButton>

namespace tarvolin {

namespace {

// Steam as the constructor serves it: not linked but available, so the list offers "Connect". A
// test replaces this answer before open() when it needs another state.
const QByteArray kSteamUnlinked = R"({"linked":false,"available":true,"import_available":true,"revision":0,"status":"unlinked"})";
// Revision 4 comes back in the PATCH bodies and in the If-Match header of the unlink. Of the
// permissions, recent_games is the one that starts off, so a click on it saves true where a click
// on another saves false.
const QByteArray kSteamLinked =
    R"({"linked":true,"available":true,"import_available":true,"revision":4,"steam_id":"76561198000000002","display_name":"Rook",)"
    R"("linked_at":"2026-04-30T10:00:00Z","status":"ok","last_success_at":"2026-04-30T11:00:00Z",)"
    R"("permissions":{"import_library":true,"recent_games":false,"share_common":true,"share_hours":true,"recommendations":true,"steam_presence":true}})";
const QByteArray kTwitchAvailable = R"({"linked":false,"available":true})";
// show_live starts off, so one click on its switch makes true the pending value.
const QByteArray kTwitchLinked =
    R"({"linked":true,"available":true,"login":"night_owl","display_name":"Night Owl","switches":{"show_channel":true,"show_live":false}})";

using Shows = ConnectionsPage::Shows;

class ConnectionsPageTest : public WorkspaceFixture
{
protected:
    ConnectionsPageTest()
    {
        // Registering an answer again for the same method and path replaces it. The tests use that
        // to change a state, either before open() or before the click that sends the request.
        backend.on("GET", "/api/v1/me/steam", FakeReply::json(200, kSteamUnlinked));
        backend.on("GET", "/api/v1/me/twitch", FakeReply::json(200, kTwitchAvailable));
        // Linking has the same three requests for both services: POST starts attempt "a1", GET
        // polls it, DELETE cancels it.
        for (const char *service : {"steam", "twitch"}) {
            const QByteArray base = QByteArray("/api/v1/me/") + service + "/link";
            // service is a plain char pointer. Wrapping one side in QByteArray makes == compare
            // the text and not the addresses.
            const QByteArray signIn = service == QByteArray("steam") ? "https://steamcommunity.com/openid/login"
                                                                    : "https://id.twitch.tv/oauth2/authorize";
            // The address is spliced into the JSON: the first raw string ends with the value's
            // opening quote, the second starts with its closing quote and the brace.
            backend.on("POST", base, FakeReply::json(200, R"({"attempt":"a1","poll_secret":"s3cret","authorize_url":")" + signIn + R"("})"));
            // The attempt stays pending until reachConfirm() replaces this answer, so waiting
            // views hold for as long as a test needs them.
            backend.on("GET", base + "/a1", FakeReply::json(200, R"({"status":"pending"})"));
            backend.on("DELETE", base + "/a1", FakeReply::raw(204));
        }
        // open() gives the draft page this window's rect, so the size has to be set first.
        window.resize(860, 640);
        window.show();
    }

    // This runs before the members are destroyed, so the page goes while the clock and the list of
    // addresses it was built with still exist. In a test that did not call open() the pointer is
    // null and the delete does nothing.
    ~ConnectionsPageTest() override { delete draft; }

    // The page, once both links have loaded (or failed to).
    ConnectionsPage &open()
    {
        draft = new DraftPage(
            [this](QWidget *parent) {
                // Stands in for the browser: the address is recorded in opened and nothing is
                // launched.
                return new ConnectionsPage(*store, [this](const QUrl &address) { opened.append(address); }, clock, parent);
            },
            [](std::exception_ptr failure) { return explain(L10n::of(), failure); }, &window);
        // The window has no layout to size the page, so it gets its geometry by hand.
        draft->setGeometry(window.rect());
        draft->show();
        // The cast holds because the builder above returns nothing but a ConnectionsPage.
        page = static_cast<ConnectionsPage *>(draft->content());
        // A request seen by the backend is not yet an answer handled by the page, so the state is
        // waited for too. A failed Steam load passes, as SteamError is not Loading. In the last
        // condition ! binds before ==: with twitchFails false a Twitch link must be there, with
        // true it must be absent.
        EXPECT_TRUE(waitUntil([this] {
            return backend.requestsTo("GET", "/api/v1/me/steam").size() == 1
                   && backend.requestsTo("GET", "/api/v1/me/twitch").size() == 1 && page->shows() != Shows::Loading
                   && !page->twitch().link() == twitchFails;
        }));
        return *page;
    }

    // The visible control of type T named `name` on the page.
    template<typename T = QAbstractButton>
    T *find(const QString &name) const
    {
        // Matching by name alone would also return hidden controls. isVisibleTo(page) asks whether
        // a control would be seen if the page were, whatever the state of the window. The null
        // returned when none matches is how tests check that a control is not shown.
        for (T *found : page->view()->findChildren<T *>(name)) {
            if (found->isVisibleTo(page))
                return found;
        }
        return nullptr;
    }
    void click(const QString &name)
    {
        // QAbstractButton::click() does nothing on a disabled button, so the state is asserted
        // first; otherwise the test would fail later at a step that has nothing to do with the
        // cause. A failed ASSERT leaves this helper but not the test that called it.
        QAbstractButton *button = find(name);
        ASSERT_TRUE(button) << name.toStdString();
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        button->click();
    }
    bool showsNow(Shows shows) { return waitUntil([&] { return page->shows() == shows; }); }
    // Starts an attempt of `service` from its row and lets the first poll find the account.
    void reachConfirm(const QByteArray &service, const QByteArray &found)
    {
        click(service + "Connect");
        ASSERT_TRUE(showsNow(service == "steam" ? Shows::SteamWaiting : Shows::TwitchWaiting));
        // The answer has to change before the clock moves, so that the first poll already finds
        // the account.
        backend.on("GET", "/api/v1/me/" + service + "/link/a1", FakeReply::json(200, found));
        // The poll must be asleep on the clock before time is advanced: an advance with nobody
        // waiting wakes nothing, and the confirm view would not come.
        ASSERT_TRUE(waitUntil([this] { return clock.waiting() > 0; }));
        clock.advance(AccountLinking::kPollEvery);
        ASSERT_TRUE(showsNow(service == "steam" ? Shows::SteamConfirm : Shows::TwitchConfirm));
    }
    // The visible entries of the list.
    int entries() const
    {
        int shown = 0;
        // This looks through the whole page, not just the current view, so the rows of a list that
        // is hidden behind another view count as 0.
        for (ServiceEntry *entry : page->findChildren<ServiceEntry *>())
            shown += entry->isVisibleTo(page);
        return shown;
    }

    // Polling sleeps on this clock, so a poll happens when a test advances it and no test waits
    // out a real interval.
    FedClock clock;
    // The sign-in addresses the page asked to open, in order.
    QList<QUrl> opened;
    // Declared after the clock and the address list, so it is destroyed before them.
    QWidget window;
    DraftPage *draft = nullptr;
    ConnectionsPage *page = nullptr;
    // Set this before open(), which uses it to know whether to wait for a Twitch link or for its
    // absence.
    bool twitchFails = false;
};

struct TwitchCase
{
    const char *name;
    FakeReply answer;
    // Copied to twitchFails, so that open() does not wait for a link that cannot load.
    bool fails;
    bool row;        // the list shows the Twitch row
    bool linked;     // the row is the linked one, with "Manage"
};

// The row shows when the link is linked or available. In the third case it is linked and no longer
// available: the row stays, with "Manage", so the user can still get at the link. A failed load
// drops the row even though nothing is known about the link.
const TwitchCase kTwitchCases[] = {
    {"available", FakeReply::json(200, kTwitchAvailable), false, true, false},
    {"neither_linked_nor_available", FakeReply::json(200, R"({"linked":false,"available":false})"), false, false, false},
    {"linked_but_no_longer_available", FakeReply::json(200, R"({"linked":true,"available":false,"login":"owl"})"), false, true, true},
    {"load_failed", FakeReply::json(500, R"({"error":"internal"})"), true, false, false},
};

// WithParamInterface adds the parameter to a fixture that already descends from testing::Test;
// TestWithParam would bring in that base a second time.
class TwitchRows : public ConnectionsPageTest, public testing::WithParamInterface<TwitchCase> {};

TEST_P(TwitchRows, ShowOnlyForALoadedLinkThatIsLinkedOrAvailable)
{
    const TwitchCase &c = GetParam();
    // This must come before open(), which starts the loads.
    backend.on("GET", "/api/v1/me/twitch", c.answer);
    twitchFails = c.fails;
    open();
    ASSERT_EQ(page->shows(), Shows::List);
    EXPECT_EQ(page->listsTwitch(), c.row);
    EXPECT_TRUE(find("steamConnect"));
    // A row carries one button or the other. For the linked case, true && !true is false, so
    // "Connect" has to be missing while the next line requires "Manage"; with no row both are
    // missing.
    EXPECT_EQ(find("twitchConnect") != nullptr, c.row && !c.linked);
    EXPECT_EQ(find("twitchManage") != nullptr, c.row && c.linked);
}

INSTANTIATE_TEST_SUITE_P(ConnectionsPage, TwitchRows, testing::ValuesIn(kTwitchCases), CaseName());

TEST_F(ConnectionsPageTest, AFailedSteamLoadShowsOnlyRetry)
{
    backend.on("GET", "/api/v1/me/steam", FakeReply::json(500, R"({"error":"internal"})"));
    open();
    // Unlike a failed Twitch load, which costs just its own row, a failed Steam load replaces the
    // whole list, Twitch included.
    ASSERT_EQ(page->shows(), Shows::SteamError);
    EXPECT_FALSE(find("steamConnect"));
    EXPECT_FALSE(find("twitchConnect"));
    // The good answer has to be in place before the click, because the click starts the new load.
    backend.on("GET", "/api/v1/me/steam", FakeReply::json(200, kSteamUnlinked));
    click("retry");
    EXPECT_TRUE(showsNow(Shows::List));
    EXPECT_TRUE(page->listsTwitch());
}

TEST_F(ConnectionsPageTest, UnavailableSteamDisablesConnectWithANoteUntilAnOutcomeTakesItsPlace)
{
    backend.on("GET", "/api/v1/me/steam", FakeReply::json(200, R"({"linked":false,"available":false})"));
    open();
    ASSERT_TRUE(find("steamConnect"));
    // The button stays in its row but disabled, so it is the enabled state that is checked and not
    // its absence.
    EXPECT_FALSE(find("steamConnect")->isEnabled());
    // The note sits in the same "linkMessage" label that shows the outcome of a refused link.
    ThemedLabel *note = find<ThemedLabel>("linkMessage");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), "Connecting Steam isn't available yet.");
}

TEST_F(ConnectionsPageTest, AStartTheServerRefusesIsSaidInAToastAndLeavesNoOutcome)
{
    // The refusal comes before any attempt exists, so there is no outcome to keep in the row. It
    // has the same sentence as the note for unavailable Steam, but in a toast.
    backend.on("POST", "/api/v1/me/steam/link", FakeReply::json(403, R"({"error":"steam_off"})"));
    open();
    click("steamConnect");
    EXPECT_TRUE(waitUntil([&] {
        // find() can give null while no toast has been shown, so it is asked again on each turn of
        // the wait.
        SnackBars *bars = SnackBars::find(&window);
        return bars && bars->shownText() == "Connecting Steam isn't available yet.";
    }));
    EXPECT_EQ(page->shows(), Shows::List);
    EXPECT_FALSE(page->steam().outcome());
    EXPECT_TRUE(opened.isEmpty());
    // Waited for and not just checked, since the toast may appear before the button is enabled
    // again.
    EXPECT_TRUE(waitUntil([&] { return find("steamConnect") && find("steamConnect")->isEnabled(); }));
}

struct WaitCase
{
    const char *name;
    QByteArray service;
    Shows waiting;
};

const WaitCase kWaits[] = {
    {"steam", "steam", Shows::SteamWaiting},
    {"twitch", "twitch", Shows::TwitchWaiting},
};

class Waits : public ConnectionsPageTest, public testing::WithParamInterface<WaitCase> {};

TEST_P(Waits, HideTheOtherServiceAndCancelBackToAListWithoutAMessage)
{
    const WaitCase &c = GetParam();
    open();
    click(c.service + "Connect");
    ASSERT_TRUE(showsNow(c.waiting));
    // The one address comes from the answer to the POST; a second entry would mean that the
    // browser was sent twice.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(entries(), 0);   // neither row while one service waits
    click("cancelLink");
    ASSERT_TRUE(showsNow(Shows::List));
    // The list may be back before the DELETE has reached the backend, so the request gets a wait
    // of its own.
    EXPECT_TRUE(waitUntil([&] { return backend.requestsTo("DELETE", "/api/v1/me/" + c.service + "/link/a1").size() == 1; }));
    EXPECT_FALSE(find<ThemedLabel>("linkMessage"));
    EXPECT_EQ(entries(), 2);
    // The cancelled attempt's poll wakes to find it over and asks no more.
    const qsizetype polls = backend.requestsTo("GET", "/api/v1/me/" + c.service + "/link/a1").size();
    // One poll interval is enough to wake the sleeper left by the cancelled attempt.
    clock.advance(AccountLinking::kPollEvery);
    // This wait is meant to run out. Its short limit is the time the test spends to see that no
    // further poll is sent.
    EXPECT_FALSE(waitUntil([&] { return backend.requestsTo("GET", "/api/v1/me/" + c.service + "/link/a1").size() > polls; }, 300));
    // Nothing sleeps on the clock any more, so the polling has ended and has not merely gone back
    // to wait.
    EXPECT_EQ(clock.waiting(), 0);
}

INSTANTIATE_TEST_SUITE_P(ConnectionsPage, Waits, testing::ValuesIn(kWaits), CaseName());

TEST_F(ConnectionsPageTest, ConfirmingSteamSendsTheTickedChoiceAndShowsTheDetail)
{
    backend.on("POST", "/api/v1/me/steam/link/a1/confirm", FakeReply::json(200, kSteamLinked));
    backend.on("POST", "/api/v1/me/steam/sync", FakeReply::json(202, "{}"));
    open();
    reachConfirm("steam", R"({"status":"verified","steam_id":"76561198000000002","display_name":"Rook"})");
    // The view itself is the card; qobject_cast gives null if another view is shown.
    auto *card = qobject_cast<ConfirmCard *>(page->view());
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->choiceBox()->isChecked());
    ASSERT_TRUE(find<ElidedLabel>("confirmDetail"));
    EXPECT_EQ(find<ElidedLabel>("confirmDetail")->text(), "Steam ID 76561198000000002");
    ASSERT_TRUE(find("confirmLink"));
    EXPECT_EQ(find("confirmLink")->text(), "Open profile in Steam");
    click("confirmConnect");
    ASSERT_TRUE(showsNow(Shows::SteamDetail));
    // value(0) gives a default request if none was sent, so a missing POST ends in failed
    // expectations and not in an index out of range.
    const JsonValue sent = backend.requestsTo("POST", "/api/v1/me/steam/link/a1/confirm").value(0).json();
    // The single tick box stands for the whole set: left ticked, it sends true for each permission
    // name.
    for (const QString &permission : SteamLinking::permissionNames())
        EXPECT_TRUE(sent[permission.toStdString()].isTrue()) << permission.toStdString();
    click("back");
    EXPECT_TRUE(showsNow(Shows::List));
    EXPECT_TRUE(find("steamManage"));
}

TEST_F(ConnectionsPageTest, ARefusedConfirmReturnsToTheListWithItsOutcome)
{
    // Here an attempt did exist, so the refusal becomes its outcome and is shown in the row's
    // label, not in a toast.
    backend.on("POST", "/api/v1/me/steam/link/a1/confirm", FakeReply::json(409, R"({"error":"steam_taken"})"));
    open();
    // This answer has no display_name; the card has to come up without one.
    reachConfirm("steam", R"({"status":"verified","steam_id":"76561198000000002"})");
    ASSERT_TRUE(qobject_cast<ConfirmCard *>(page->view()));
    qobject_cast<ConfirmCard *>(page->view())->setChoice(false);
    click("confirmConnect");
    ASSERT_TRUE(showsNow(Shows::List));
    EXPECT_FALSE(backend.requestsTo("POST", "/api/v1/me/steam/link/a1/confirm").value(0).json()["import_library"].isTrue());
    ThemedLabel *message = find<ThemedLabel>("linkMessage");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), "This Steam account is already connected to another Tarvolin profile.");
}

struct FaceCase
{
    const char *name;
    QByteArray found;
    // Empty when the card should have no detail line.
    std::optional<QString> detail;
};

// "Night_Owl" in lower case is the login "night_owl", so it would say nothing new and is left out.
// "Night Owl" has a space where the login has an underscore, so it differs in more than case and
// is shown. Without a login there is nothing to compare with.
const FaceCase kTwitchFaces[] = {
    {"same_name_in_other_case", R"({"status":"verified","login":"night_owl","display_name":"Night_Owl"})", std::nullopt},
    {"other_name", R"({"status":"verified","login":"night_owl","display_name":"Night Owl"})", QStringLiteral("Night Owl")},
    {"no_login", R"({"status":"verified","display_name":"Night Owl"})", QStringLiteral("Night Owl")},
};

class TwitchFaces : public ConnectionsPageTest, public testing::WithParamInterface<FaceCase> {};

TEST_P(TwitchFaces, ShowTheDisplayNameOnlyWhenItIsMoreThanTheLoginInOtherLetters)
{
    const FaceCase &c = GetParam();
    backend.on("POST", "/api/v1/me/twitch/link/a1/confirm", FakeReply::json(200, kTwitchLinked));
    open();
    reachConfirm("twitch", c.found);
    // The fill is computed from the link's state directly, so the rule is checked apart from the
    // widgets that show it.
    const ConfirmCard::Fill fill = twitchConfirmFill(page->twitch());
    EXPECT_EQ(fill.detail, c.detail);
    // The channel address is built from the login, so without a login there is no link either.
    EXPECT_EQ(fill.link.has_value(), page->twitch().login().has_value());
    if (fill.link) {
        EXPECT_EQ(fill.link->first, "www.twitch.tv/night_owl");
    }
    click("confirmConnect");
    EXPECT_TRUE(showsNow(Shows::TwitchDetail));
}

INSTANTIATE_TEST_SUITE_P(ConnectionsPage, TwitchFaces, testing::ValuesIn(kTwitchFaces), CaseName());

class LinkedPages : public ConnectionsPageTest
{
protected:
    LinkedPages()
    {
        // The base constructor has already run, so these answers replace its unlinked ones.
        backend.on("GET", "/api/v1/me/steam", FakeReply::json(200, kSteamLinked));
        backend.on("GET", "/api/v1/me/twitch", FakeReply::json(200, kTwitchLinked));
    }

    SaveBar &bar() const { return *draft->saveBar(); }
    // Steam's switches are named by their permission keys, such as recent_games; the Twitch switch
    // used here is named showLive.
    ToggleSwitch *toggle(const QString &name) const { return find<ToggleSwitch>(name); }
};

TEST_F(LinkedPages, SteamSwitchesWaitForSaveAndSaveInTheOrderFirstChanged)
{
    backend.on("PATCH", "/api/v1/me/steam", FakeReply::json(200, kSteamLinked));
    open();
    click("steamManage");
    ASSERT_TRUE(showsNow(Shows::SteamDetail));
    ASSERT_TRUE(toggle("recommendations") && toggle("recent_games") && toggle("import_library"));
    toggle("recommendations")->click();
    toggle("recent_games")->click();
    toggle("import_library")->click();
    toggle("import_library")->click();   // back to the stored value: nothing to save for it
    // The key is "steam-" and the permission. import_library was changed and changed back, so it
    // is gone from the list.
    EXPECT_EQ(draft->drafts().keys(), (QList<QString>{"steam-recommendations", "steam-recent_games"}));
    EXPECT_FALSE(toggle("recommendations")->isChecked());
    EXPECT_TRUE(backend.requestsTo("PATCH", "/api/v1/me/steam").isEmpty());
    runTask(draft->save());
    const QList<FakeRequest> patches = backend.requestsTo("PATCH", "/api/v1/me/steam");
    ASSERT_EQ(patches.size(), 2);
    // Each switch is a PATCH of its own with just its key and the revision. The fake answers the
    // first with kSteamLinked, still at revision 4, so the second names 4 as well.
    EXPECT_EQ(patches[0].body, R"({"recommendations":false,"revision":4})");
    EXPECT_EQ(patches[1].body, R"({"recent_games":true,"revision":4})");
    // The fake's answer still holds the old switch values, yet nothing is pending: a key is
    // settled by its saver succeeding, not by comparing it with the answer.
    EXPECT_FALSE(draft->drafts().dirty());
}

TEST_F(LinkedPages, TheSteamDetailLeadsIntoTheLibraryWhileTheImportIsAllowed)
{
    backend.on("GET", "/api/v1/me/games", FakeReply::json(200, R"({"items":[{"game_id":"5","minutes_total":60}]})"));
    // No cards come back, and the library still counts one game: the count rests on the games
    // list.
    backend.on("GET", "/api/v1/game-cards", FakeReply::json(200, R"({"items":[]})"));
    QByteArray importOff = kSteamLinked;
    importOff.replace(R"("import_library":true)", R"("import_library":false)");
    backend.on("PATCH", "/api/v1/me/steam", FakeReply::json(200, importOff));
    open();
    click("steamManage");
    ASSERT_TRUE(showsNow(Shows::SteamDetail));
    // The pointer is kept because find() skips hidden widgets and could not return the entry once
    // it is gone from view.
    auto *library = find<LibraryEntry>(QStringLiteral("libraryEntry"));
    ASSERT_TRUE(library);
    ASSERT_TRUE(waitUntil([&] { return library->count() == 1; }));
    // The rest of the line tells when the library was updated, so just the start is compared.
    EXPECT_TRUE(library->line().startsWith("1 game · updated ")) << library->line().toStdString();
    EXPECT_TRUE(library->isVisibleTo(page));
    // The stored permission decides, as for the refresh: a pending switch leaves the card.
    toggle("import_library")->click();
    EXPECT_TRUE(library->isVisibleTo(page));
    // The answer to this PATCH has import_library off. That makes it the stored permission, and
    // with it the entry goes.
    runTask(draft->save());
    EXPECT_FALSE(library->isVisibleTo(page));
}

TEST_F(LinkedPages, ARefusedSteamSwitchStaysPendingWithTheLinksOwnSentence)
{
    backend.on("PATCH", "/api/v1/me/steam", FakeReply::json(409, R"({"error":"steam_revision"})"));
    open();
    click("steamManage");
    ASSERT_TRUE(showsNow(Shows::SteamDetail));
    ASSERT_TRUE(toggle("import_library"));
    toggle("import_library")->click();
    // The stored permission decides "Refresh", not the pending switch.
    ASSERT_TRUE(find("refreshLibrary"));
    EXPECT_TRUE(find("refreshLibrary")->isEnabled());
    runTask(draft->save());
    // The sentence is the Steam link's own for a revision conflict.
    EXPECT_EQ(draft->error(), "Settings changed on another device. Check them and try again.");
    EXPECT_TRUE(draft->drafts().isPending("steam-import_library"));
    // The switch keeps the user's choice, off, although the stored value is still on.
    EXPECT_FALSE(toggle("import_library")->isChecked());
    // The first GET was the load in open(); the refusal brings a second one, to fetch the settings
    // as they now are.
    EXPECT_TRUE(waitUntil([this] { return backend.requestsTo("GET", "/api/v1/me/steam").size() == 2; }));
}

TEST_F(LinkedPages, TwitchSwitchesSaveOnlyTheirKeyUnderTheTitleInTheLanguageInForce)
{
    backend.on("PATCH", "/api/v1/me/twitch", FakeReply::json(200, kTwitchLinked));
    open();
    click("twitchManage");
    ASSERT_TRUE(showsNow(Shows::TwitchDetail));
    ASSERT_TRUE(toggle("showLive"));
    toggle("showLive")->click();
    // The key uses the switch's title in the current language, not the API's show_live, so this
    // text depends on the tests running in English.
    EXPECT_EQ(draft->drafts().keys(), (QList<QString>{"twitch-«Live» on my profile and for friends"}));
    runTask(draft->save());
    // Unlike Steam's, the Twitch body carries no revision.
    EXPECT_EQ(backend.requestsTo("PATCH", "/api/v1/me/twitch").value(0).body, R"({"show_live":true})");
}

struct UnlinkCase
{
    const char *name;
    QByteArray service;
    FakeReply answer;
    Shows after;
    const char *toast;   // empty for none
    // The exact If-Match value, with the quotes that belong to an entity tag; null when the header
    // must not be sent at all.
    const char *precondition;
};

// Steam sends the loaded revision 4 as its precondition, Twitch sends none. A stale Steam
// revision, answered with 412, leaves the link in place, so the detail stays and a toast says why.
const UnlinkCase kUnlinks[] = {
    {"steam", "steam", FakeReply::raw(204), Shows::List, "", "\"4\""},
    {"steam_stale", "steam", FakeReply::json(412, R"({"error":"precondition_failed"})"), Shows::SteamDetail,
     "Settings changed on another device. Check them and try again.", "\"4\""},
    {"twitch", "twitch", FakeReply::raw(204), Shows::List, "", nullptr},
};

// Built on LinkedPages because there has to be a link before it can be removed.
class Unlinks : public LinkedPages, public testing::WithParamInterface<UnlinkCase> {};

TEST_P(Unlinks, AskFirstThenRemoveTheLinkOrSayWhyNot)
{
    const UnlinkCase &c = GetParam();
    backend.on("DELETE", "/api/v1/me/" + c.service, c.answer);
    open();
    click(c.service + "Manage");
    ASSERT_TRUE(showsNow(c.service == "steam" ? Shows::SteamDetail : Shows::TwitchDetail));
    click("disconnect");
    const QString title = c.service == "steam" ? "Disconnect Steam?" : "Disconnect Twitch?";
    ASSERT_TRUE(waitUntil([&] { return shownDialog(title) != nullptr; }));
    // The page's own button only opened the question. The dialog's button is found by its text,
    // and the DELETE goes out after it is clicked.
    for (QPushButton *button : shownDialog(title)->findChildren<QPushButton *>()) {
        if (button->text() == "Disconnect")
            button->click();
    }
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("DELETE", "/api/v1/me/" + c.service).size() == 1; }));
    const FakeRequest sent = backend.requestsTo("DELETE", "/api/v1/me/" + c.service).value(0);
    // A null precondition becomes nullopt, which matches a header that is absent and not one that
    // is empty.
    EXPECT_EQ(sent.header("If-Match"), c.precondition ? std::optional<QByteArray>(c.precondition) : std::nullopt);
    EXPECT_TRUE(showsNow(c.after));
    if (*c.toast) {
        EXPECT_TRUE(waitUntil([&] {
            SnackBars *bars = SnackBars::find(&window);
            return bars && bars->shownText() == QString::fromUtf8(c.toast);
        }));
    }
}

INSTANTIATE_TEST_SUITE_P(ConnectionsPage, Unlinks, testing::ValuesIn(kUnlinks), CaseName());

} // namespace

} // namespace tarvolin
