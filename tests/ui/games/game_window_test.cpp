// The game page over the fake backend: its loads with their generations (a superseded answer
// dropped, a page closed mid-load left alone), the error and store outcomes, "Try again" asking
// for what the page still lacks, and the pin toggle with its question, busy state and refusals.
#include "ui/games/game_window.h"

#include "ui/games/game_details_panel.h"
#include "ui/games/game_gallery.h"

#include "api/api.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "support/fake_backend.h"
#include "support/named_cases.h"
#include "support/wait_until.h"
#include "ui/common/snack_bars.h"
#include "ui/shown_dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;

// Follows the game page from its requests to its widgets: answers of the fake backend pass through
// the api and the catalog into page->state(), and the page rebuilds its parts from there. The
// fixture registers good answers, a test puts a failure over or before them, opens the page and
// waits on the state before it looks at widgets. The storefront is asked for only after the game
// itself has answered, which several tests depend on. Each test deletes its page itself, while the
// catalog the page uses is still alive.
const QByteArray kGame = R"({"id":"7","titles":{"en":"Night Raid"},"descriptions":{"en":"A raid at night."},)"
                         R"("genres":["shooter"],"categories":["coop"]})";
// This storefront carries no description, so the text about the game has to come from the
// catalog's own answer.
const QByteArray kStore = R"({"status":"ok","game":{"id":"7"},"selected_provider":"steam",)"
                          R"("store_url":"https://store.example.com/app/7","locale":"en",)"
                          R"("screenshots":["https://shots.example.com/1.600x338.jpg","https://shots.example.com/2.jpg"],)"
                          R"("details":{"source":"igdb","source_url":"https://igdb.example.com/7","publishers":[],)"
                          R"("developers":["North"],"platforms":["mac","pc"],)"
                          R"("links":[{"kind":"official","url":"https://raid.example.com"},)"
                          R"({"kind":"x","url":"javascript:alert%281%29"}]}})";
const QByteArray kTerms = R"({"genres":[{"code":"shooter","labels":{"en":"Shooter"}}],)"
                          R"("categories":[{"code":"coop","labels":{"en":"Co-op"}}]})";
const QByteArray kViewer = R"({"pinned":false})";
// One body serves several statuses, so a test picks the kind of failure by the status code.
const QByteArray kRefusal = R"({"error":"unavailable"})";

class GamePage : public testing::Test
{
protected:
    GamePage()
    {
        window.resize(1280, 800);
        window.show();
        backend.on("GET", "/api/v1/games/7", FakeReply::json(200, kGame));
        backend.on("GET", "/api/v1/games/7/storefront", FakeReply::json(200, kStore));
        backend.on("GET", "/api/v1/game-taxonomy", FakeReply::json(200, kTerms));
        backend.on("GET", "/api/v1/games/7/viewer", FakeReply::json(200, kViewer));
        backend.on("PUT", "/api/v1/me/profile-games/7", FakeReply::raw(204));
        backend.on("DELETE", "/api/v1/me/profile-games/7", FakeReply::raw(204));
    }

    // Returns before any answer has come, so a test can act in the middle of the load. The caller
    // waits for what it needs and deletes the page.
    GameWindow *open()
    {
        // The page is not told how to pin; it runs this callback and waits for it, and so learns
        // whether the change went through. The lambda holds the fixture, which outlives the page.
        auto *page = new GameWindow(catalog, QStringLiteral("7"), false,
                                    [this](bool pin) -> QCoro::Task<> {
                                        if (pin)
                                            co_await catalog.pin(QStringLiteral("7"));
                                        else
                                            co_await catalog.unpin(QStringLiteral("7"));
                                    },
                                    &window);
        page->setGeometry(0, 0, 1000, 800);
        page->show();
        return page;
    }

    // True once the game is there and the storefront has ended, well or badly. It says nothing of
    // the taxonomy or the viewer, which tests wait for separately.
    static bool loaded(GameWindow *page) { return page->state().game() && page->state().storeDone(); }
    // Looks the button up anew on each call, so a test does not hold on to one that a rebuild has
    // replaced. Gives null while there is none.
    static QPushButton *pin(GameWindow *page) { return page->findChild<QPushButton *>(QStringLiteral("pinButton")); }
    qsizetype sent(const QByteArray &method, const QByteArray &path) const
    {
        return backend.requestsTo(method, path).size();
    }

    QWidget window;
    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    GameData catalog{api};
};

// code is what the state must report, and noSuchGame chooses between the two titles the page can
// show.
struct ErrorCase {
    const char *name;
    FakeReply reply;
    const char *code;
    bool noSuchGame;
};

class GamePageErrors : public GamePage, public testing::WithParamInterface<ErrorCase>
{};

TEST_P(GamePageErrors, ShowOnlyTheErrorAndTheCloseButton)
{
    const ErrorCase &row = GetParam();
    // Replaces the good answer of the fixture, and must come before open() since the page asks at
    // once.
    backend.on("GET", "/api/v1/games/7", row.reply);
    GameWindow *page = open();
    ASSERT_TRUE(waitUntil([&] { return page->state().error().has_value(); }));
    EXPECT_EQ(*page->state().error(), QString::fromLatin1(row.code));
    const L10n &l10n = L10n::of();
    auto *error = page->findChild<QWidget *>(QStringLiteral("gameError"));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible());
    // Only an unknown game has a title of its own; the other failures share the one about the
    // catalog.
    const QString title = row.noSuchGame ? l10n.noSuchGame() : l10n.gameCatalogDoesNotAnswer();
    bool shown = false;
    // The title may be on any label of the error view, so the check does not depend on their
    // number or order.
    for (QLabel *label : error->findChildren<QLabel *>())
        shown = shown || label->text() == title;
    EXPECT_TRUE(shown);
    // The normal content is hidden, not removed, so the lookup still has to find it.
    EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("gamePage"))->isVisible());
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("closeGame"))->isVisible());
    // Nothing further is asked once the game failed.
    EXPECT_EQ(sent("GET", "/api/v1/games/7/storefront"), 0);
    delete page;
}

// A code in the body of the answer is passed on as it is. A dropped connection has no body, so its
// code, catalog_unavailable, has to come from this side.
INSTANTIATE_TEST_SUITE_P(Games, GamePageErrors,
                         testing::Values(ErrorCase{"unknown", FakeReply::json(404, R"({"error":"game_not_found"})"),
                                                   "game_not_found", true},
                                         ErrorCase{"refused", FakeReply::json(503, kRefusal), "unavailable", false},
                                         ErrorCase{"unreachable", FakeReply::hangUp(), "catalog_unavailable", false}),
                         CaseName());

// store is whether the state holds a storefront afterwards, and note is whether the page says that
// the stores are silent.
struct StoreCase {
    const char *name;
    FakeReply reply;
    bool store;
    bool note;
};

class GamePageStores : public GamePage, public testing::WithParamInterface<StoreCase>
{};

// In all three cases the storefront load counts as done. A 404 means the stores do not know the
// game, which is an answer and brings no note; a 500 is a failure and does.
TEST_P(GamePageStores, NoteOnlyWhenTheStoresFail)
{
    const StoreCase &row = GetParam();
    backend.on("GET", "/api/v1/games/7/storefront", row.reply);
    GameWindow *page = open();
    ASSERT_TRUE(waitUntil([&] { return loaded(page); }));
    EXPECT_EQ(page->state().store().has_value(), row.store);
    EXPECT_EQ(page->state().storeSilent(), row.note);
    EXPECT_EQ(page->findChild<QWidget *>(QStringLiteral("storesSilent")) != nullptr, row.note);
    // The catalog's own description stands in for the store's.
    ASSERT_TRUE(page->state().about());
    EXPECT_EQ(page->state().about()->text, u"A raid at night.");
    delete page;
}

INSTANTIATE_TEST_SUITE_P(Games, GamePageStores,
                         testing::Values(StoreCase{"answered", FakeReply::json(200, kStore), true, false},
                                         StoreCase{"unknown_to_the_stores",
                                                   FakeReply::json(404, R"({"error":"game_not_found"})"), false, false},
                                         StoreCase{"failing", FakeReply::json(500, kRefusal), false, true}),
                         CaseName());

TEST_F(GamePage, TryAgainAsksForEverythingThePageLacks)
{
    // Each of these refusals is used up by the first load, so the second one meets the good
    // answers of the fixture.
    backend.once("GET", "/api/v1/games/7/storefront", FakeReply::json(500, kRefusal));
    backend.once("GET", "/api/v1/games/7/viewer", FakeReply::json(503, kRefusal));
    backend.once("GET", "/api/v1/game-taxonomy", FakeReply::json(503, kRefusal));
    GameWindow *page = open();
    // A refused taxonomy or viewer leaves no value in the state to wait for, so the requests are
    // counted instead.
    ASSERT_TRUE(waitUntil([&] { return loaded(page) && sent("GET", "/api/v1/game-taxonomy") == 1
                                       && sent("GET", "/api/v1/games/7/viewer") == 1; }));
    ASSERT_TRUE(waitUntil([&] { return page->state().storeSilent(); }));
    // Without the viewer's answer the page does not know whether the game is pinned, so the button
    // cannot offer either action.
    EXPECT_FALSE(pin(page)->isEnabled());
    auto *again = page->findChild<QPushButton *>(QStringLiteral("askStoresAgain"));
    ASSERT_TRUE(again);
    again->click();
    // The gallery and the details go back to their bones until the answer.
    EXPECT_TRUE(page->state().pending());
    // Checked without a wait: the bones must be in place by the time the click returns.
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("detailsBones")));
    // One click brings back all three missing parts, although the button speaks of the stores
    // only.
    ASSERT_TRUE(waitUntil([&] { return page->state().store() && page->state().pinned() && page->state().terms(); }));
    EXPECT_FALSE(page->state().storeSilent());
    EXPECT_TRUE(pin(page)->isEnabled());
    // The game itself carries just the codes shooter and coop; these labels need the taxonomy from
    // the second try.
    EXPECT_EQ(page->state().meta(), u"Shooter · Co-op");
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("factGenres")));
    delete page;
}

TEST_F(GamePage, ASupersededAnswerIsDropped)
{
    GameWindow *page = open();
    // The re-ask comes before the first load's game has answered: that answer belongs to a load
    // that no longer counts.
    page->state().askStoreAgain();
    // Opening the page was the first load and the new request is the second.
    EXPECT_EQ(page->state().loads(), 2);
    // The catalog keeps the game, which proves that the first answer did arrive, and the page must
    // still ignore it. The storefront belongs to the second load and is kept.
    ASSERT_TRUE(waitUntil([&] { return catalog.heldGame(QStringLiteral("7")) && page->state().storeDone(); }));
    // Gives a late write to the state its chance to happen before the test claims there was none.
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->state().game());
    EXPECT_TRUE(page->state().store());
    delete page;
}

TEST_F(GamePage, APageClosedMidLoadIsLeftAlone)
{
    // The delay keeps the game's answer on its way while the page is deleted.
    backend.on("GET", "/api/v1/games/7", FakeReply::json(200, kGame).delayed(50ms));
    GameWindow *page = open();
    // The three are the game, the taxonomy and the viewer; the storefront is not among them, since
    // it waits for the game.
    ASSERT_TRUE(backend.waitForRequests(3));
    delete page;
    // The catalog's own load still ends; nothing of the page is touched by it.
    ASSERT_TRUE(waitUntil([&] { return catalog.heldGame(QStringLiteral("7")).has_value(); }));
    QCoreApplication::processEvents();
    // The storefront request would follow the game's answer. None may go out once the page is
    // gone.
    EXPECT_EQ(sent("GET", "/api/v1/games/7/storefront"), 0);
}

// The page is built again as its parts come; no earlier build outlives the page, since its views
// read the page's state.
TEST_F(GamePage, NoEarlierBuildOutlivesThePage)
{
    GameWindow *page = open();
    ASSERT_TRUE(waitUntil([&] { return loaded(page) && page->findChild<GameGallery *>(); }));
    Q_EMIT page->state().changed();   // built again: the last build waits for its deletion
    delete page;
    qsizetype left = 0;
    // allWidgets() lists the widgets of the whole process, including those without a parent, so a
    // gallery that was detached from the page would be counted too. No events run between the
    // signal and this loop, so a deferred deletion cannot hide one that was left behind.
    for (QWidget *widget : QApplication::allWidgets())
        left += qobject_cast<GameGallery *>(widget) ? 1 : 0;
    EXPECT_EQ(left, 0);
}

// Goes through the pin button three times: question refused, question accepted, and unpinning,
// which asks nothing.
TEST_F(GamePage, PinAsksFirstUnpinDoesNot)
{
    GameWindow *page = open();
    ASSERT_TRUE(waitUntil([&] { return page->state().pinned().has_value() && pin(page) && pin(page)->isEnabled(); }));
    const L10n &l10n = L10n::of();
    EXPECT_EQ(pin(page)->text(), l10n.toProfile());
    pin(page)->click();
    QDialog *question = nullptr;
    // The question does not have to be open when click() returns, so it is polled for by its
    // title, and the lambda keeps the dialog it finds.
    ASSERT_TRUE(waitUntil([&] { return (question = shownDialog(l10n.toProfile())) != nullptr; }));
    question->reject();
    ASSERT_TRUE(waitUntil([&] { return !shownDialog(l10n.toProfile()); }));
    // Lets the page act on the refusal before the test counts requests; otherwise a wrongly sent
    // PUT could be missed.
    QCoreApplication::processEvents();
    EXPECT_EQ(sent("PUT", "/api/v1/me/profile-games/7"), 0);
    EXPECT_FALSE(page->state().pinBusy());

    pin(page)->click();
    ASSERT_TRUE(waitUntil([&] { return (question = shownDialog(l10n.toProfile())) != nullptr; }));
    question->accept();
    // The busy state is seen before the answer is handled, and the button must be off for that
    // time so that a second click cannot send the change twice.
    ASSERT_TRUE(waitUntil([&] { return page->state().pinBusy(); }));
    EXPECT_FALSE(pin(page)->isEnabled());
    // pinned() is optional, and an empty one equals neither true nor false, so an unknown state
    // cannot pass this wait.
    ASSERT_TRUE(waitUntil([&] { return page->state().pinned() == true && !page->state().pinBusy(); }));
    EXPECT_EQ(sent("PUT", "/api/v1/me/profile-games/7"), 1);
    EXPECT_EQ(pin(page)->text(), l10n.inProfile());

    pin(page)->click();
    ASSERT_TRUE(waitUntil([&] { return page->state().pinned() == false && !page->state().pinBusy(); }));
    // The unpin has finished by now, so a question for it would have had time to appear.
    EXPECT_FALSE(shownDialog(l10n.toProfile()));
    EXPECT_EQ(sent("DELETE", "/api/v1/me/profile-games/7"), 1);
    delete page;
}

// full marks the refusal that has a message of its own, for a profile with no room for another
// game.
struct PinRefusal {
    const char *name;
    FakeReply reply;
    bool full;
};

class GamePagePinRefusals : public GamePage, public testing::WithParamInterface<PinRefusal>
{};

TEST_P(GamePagePinRefusals, TellAndLeaveTheButton)
{
    const PinRefusal &row = GetParam();
    // The viewer's answer stays good, so the button becomes usable and only the pin itself is
    // refused.
    backend.on("PUT", "/api/v1/me/profile-games/7", row.reply);
    GameWindow *page = open();
    ASSERT_TRUE(waitUntil([&] { return pin(page) && pin(page)->isEnabled(); }));
    const L10n &l10n = L10n::of();
    pin(page)->click();
    QDialog *question = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (question = shownDialog(l10n.toProfile())) != nullptr; }));
    question->accept();
    // The messages belong to the outer window, not to the page.
    SnackBars &snacks = SnackBars::of(&window);
    ASSERT_TRUE(waitUntil([&] { return !snacks.shownText().isEmpty(); }));
    EXPECT_EQ(snacks.shownText(), row.full ? l10n.profileGamesFull() : l10n.gameCatalogDoesNotAnswer());
    EXPECT_EQ(snacks.shownFor(), 4000ms);
    // After a refusal the state goes back to a known false, not to unknown. The text is therefore
    // the same as before and the button can be pressed again.
    EXPECT_EQ(page->state().pinned(), false);
    EXPECT_EQ(pin(page)->text(), l10n.toProfile());
    EXPECT_TRUE(pin(page)->isEnabled());
    delete page;
}

// Only the 409 with its code leads to the message about a full profile. A server failure and a
// dropped connection both say that the catalog does not answer.
INSTANTIATE_TEST_SUITE_P(Games, GamePagePinRefusals,
                         testing::Values(PinRefusal{"sixth_game", FakeReply::json(409, R"({"error":"profile_games_full"})"), true},
                                         PinRefusal{"failing", FakeReply::json(500, kRefusal), false},
                                         PinRefusal{"unreachable", FakeReply::hangUp(), false}),
                         CaseName());

} // namespace

} // namespace tarvolin
