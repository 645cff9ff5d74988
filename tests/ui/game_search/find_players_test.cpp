// The find-players dialog over the fake backend: its game step is the library with the catalog
// to browse, a pick there leads to the setup of that game, "Change game" goes back to the library
// with the game marked, and the library's close ends the dialog with nothing saved.
#include "ui/game_search/find_players.h"

#include "support/wait_until.h"
#include "team_room_fixture.h"
#include "ui/games/library_tile.h"
#include "ui/games/library_window.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

const QByteArray kBothCards =
    R"({"items":[{"id":"730001","titles":{"en":"Night Raid"}},{"id":"730002","titles":{"en":"Deep Rock"}}]})";

class FindPlayersFlow : public TeamRoom
{
protected:
    FindPlayersFlow()
    {
        backend.on("GET", "/api/v1/game-cards", FakeReply::json(200, kBothCards));
        backend.on("GET", "/api/v1/me/games",
                   FakeReply::json(200, R"({"items":[{"game_id":"730001","minutes_total":90},)"
                                        R"({"game_id":"730002","minutes_total":30}],"missing":0})"));
        backend.on("GET", "/api/v1/me/steam",
                   FakeReply::json(200, R"({"linked":false,"available":true,"import_available":true,)"
                                        R"("revision":0,"status":"unlinked"})"));
    }
    ~FindPlayersFlow() override { delete dialog; }

    void open()
    {
        dialog = new QDialog(&window);
        auto *column = new QVBoxLayout(dialog);
        players = new FindPlayers(*store, {.room = lounge(), .onClose = [this] { dialog->accept(); }}, dialog);
        column->addWidget(players);
        dialog->resize(1000, 800);
        dialog->show();
    }
    // The shown control named `name`; the parts a change replaced linger, hidden, a moment.
    template<typename T = QAbstractButton>
    T *named(const QString &name)
    {
        T *found = nullptr;
        waitUntil([&] {
            for (T *each : dialog->findChildren<T *>(name)) {
                if (each->isVisibleTo(dialog))
                    found = each;
            }
            return found != nullptr;
        });
        return found;
    }
    LibraryTile *tile(const char *id) { return named<LibraryTile>(QStringLiteral("libraryGame-") + QLatin1String(id)); }
    void changeGame()
    {
        QAbstractButton *change = named(QStringLiteral("setup-change-game"));
        ASSERT_TRUE(change);
        change->click();
    }

    QPointer<QDialog> dialog;
    FindPlayers *players = nullptr;
};

// The library's tiles pick the game; back from the setup the chosen one is marked, the same game
// brings its form back as it was, and another starts a fresh form.
TEST_F(FindPlayersFlow, ARoomWithoutASearchPicksItsGameInTheLibrary)
{
    readyTeams({}, {voiceStateJson("1")});
    open();
    EXPECT_FALSE(players->showsSetup());
    EXPECT_EQ(players->setup(), nullptr);
    EXPECT_TRUE(players->library()->isVisibleTo(dialog));
    EXPECT_TRUE(players->library()->canBrowseCatalog());
    ASSERT_TRUE(tile("730002"));
    EXPECT_FALSE(tile("730002")->isChecked());
    tile("730002")->click();
    ASSERT_TRUE(players->showsSetup());
    EXPECT_EQ(players->game(), "730002");
    QPointer<SearchSetup> first(players->setup());
    EXPECT_TRUE(first->isVisibleTo(dialog));
    EXPECT_FALSE(players->library()->isVisibleTo(dialog));

    changeGame();
    EXPECT_FALSE(players->showsSetup());
    ASSERT_TRUE(tile("730002"));
    EXPECT_TRUE(tile("730002")->isChecked());
    EXPECT_FALSE(tile("730001")->isChecked());
    tile("730002")->click();
    EXPECT_TRUE(players->showsSetup());
    EXPECT_EQ(players->setup(), first.data());

    changeGame();
    ASSERT_TRUE(tile("730001"));
    tile("730001")->click();
    EXPECT_EQ(players->game(), "730001");
    EXPECT_NE(players->setup(), first.data());
    EXPECT_TRUE(players->setup()->isVisibleTo(dialog));
}

// A kept search whose game the catalog does not know yet opens at its setup, named "…"; back in
// the library that id is the one marked, and the library's close ends the dialog unsaved.
TEST_F(FindPlayersFlow, AKeptSearchOpensAtItsSetupAndTheLibraryClosesTheDialog)
{
    backend.on("GET", "/api/v1/game-cards",
               FakeReply::json(200, R"({"items":[{"id":"730002","titles":{"en":"Deep Rock"}}]})"));
    readyTeams({teamJson(R"("active":false)", "1")}, {voiceStateJson("1")});
    open();
    ASSERT_TRUE(players->showsSetup());
    EXPECT_EQ(shownText(players->setup(), "setup-game-name"), "…");
    changeGame();
    EXPECT_FALSE(players->showsSetup());
    EXPECT_EQ(players->library()->current(), "730001");
    ASSERT_TRUE(waitUntil([&] { return players->library()->body() == LibraryWindow::Body::Library; }));
    QAbstractButton *close = named(QStringLiteral("closeLibrary"));
    ASSERT_TRUE(close);
    close->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(backend.requestsTo("POST", kCommands).isEmpty());
    EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/game-sessions").isEmpty());
}

} // namespace

} // namespace tarvolin
