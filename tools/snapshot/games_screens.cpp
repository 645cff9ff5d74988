// The game page over the dev server's demo account (rich, sparse, with the stores failing, in the
// full-window form below 720 px), its details and gallery, the tiles, posters, icons and playing
// lines, and the catalog game picker with results.
#include "snapshot_modal.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"
#include "snapshot_shell.h"

#include "design_system/theme.h"
#include "state/games/game_data.h"
#include "state/store/workspace.h"
#include "support/in_language.h"
#include "ui/actions/game_actions.h"
#include "ui/games/game_icon.h"
#include "ui/games/game_picker.h"
#include "ui/games/game_poster.h"
#include "ui/games/game_tile.h"
#include "ui/games/game_window.h"
#include "ui/games/playing_line.h"
#include "ui/shell/shell.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

// The page of `gameId` over the shell, scrolled down by `scrolled` px once loaded.
std::unique_ptr<QWidget> pageOf(const QString &gameId, int scrolled = 0)
{
    auto screen = std::make_unique<ShellScreen>();
    screen->shell().opened();
    // The page takes its form from the window's width when it opens.
    screen->resize(pictureSize());
    screen->show();
    Workspace &store = screen->shell().workspace();
    [[maybe_unused]] auto shown = openGame(screen.get(), store, gameId);
    SnapshotScene::settle([&] {
        auto *page = screen->findChild<GameWindow *>();
        return page && page->state().game() && page->state().storeDone() && page->state().terms();
    });
    // The cover, the icon and the shown screenshot come from the dev server.
    SnapshotScene::settle([] { return false; }, 1500);
    if (auto *page = screen->findChild<GameWindow *>(); page && scrolled > 0) {
        page->findChild<QScrollArea *>(QStringLiteral("gamePage"))->verticalScrollBar()->setValue(scrolled);
        SnapshotScene::settle([] { return false; }, 200);
    }
    return screen;
}

// Night Raid: pictures, screenshots, facts and links.
const SnapshotScreen rich("game-page", [](SnapshotScene &) { return pageOf(QStringLiteral("730001")); });
// Scrolled to its details and the description.
const SnapshotScreen details("game-page-details", [](SnapshotScene &) { return pageOf(QStringLiteral("730001"), 420); });
// Harbor Lights: the stores fail the first time.
const SnapshotScreen silent("game-page-silent", [](SnapshotScene &) { return pageOf(QStringLiteral("730002")); });
// A game of the client's own table: no pictures in the catalog.
const SnapshotScreen bare("game-page-bare", [](SnapshotScene &) { return pageOf(QStringLiteral("740003")); });

const SnapshotScreen picker("game-picker", [](SnapshotScene &) {
    auto screen = std::make_unique<ShellScreen>();
    screen->shell().opened();
    screen->show();
    screen->resize(pictureSize());
    [[maybe_unused]] auto picked = pickCatalogGame(screen.get(), screen->shell().workspace().catalog());
    SnapshotScene::settle([&] { return screen->findChild<GamePicker *>() != nullptr; });
    auto *dialog = screen->findChild<GamePicker *>();
    dialog->field()->setText(inLanguage(u"ar", u"ар"));
    SnapshotScene::settle([&] { return dialog->shown() == GamePicker::Shown::Results; });
    SnapshotScene::settle([] { return false; }, 400);
    return screen;
});

// Opens nothing: the pictures show the lines as a viewer with the page sees them.
class ShownGames : public GameActions
{
public:
    bool canOpenGame() const override { return true; }
};

const SnapshotScreen tiles("game-tiles", [](SnapshotScene &) {
    auto *screen = new ShellScreen;
    screen->shell().opened();
    GameData &catalog = screen->shell().workspace().catalog();
    static ShownGames games;
    auto *view = new QWidget;
    view->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    for (const char16_t *name : {u"Orbit", u"Star-Harbor 2", u"Deep Sea: Rescue Team", u"Ночной рейд", u"👩‍🚀 Crew", u""})
        row->addWidget(new GameTile(QString::fromUtf16(name), 48, name[0] == u'O'));
    row->addStretch(1);
    column->addLayout(row);
    auto *posters = new QHBoxLayout;
    posters->setSpacing(16);
    const QStringList ids{"730001", "730002", "740001", "740002"};
    [[maybe_unused]] auto asked = catalog.cards(ids);
    SnapshotScene::settle([&] { return catalog.known(ids.last()) != nullptr; });
    for (const QString &id : ids) {
        auto *poster = new GamePoster(catalog.known(id) ? *catalog.known(id) : GameCard{.id = id}, 7);
        poster->setFixedSize(100, 150);
        posters->addWidget(poster);
    }
    posters->addStretch(1);
    column->addLayout(posters);
    auto *icons = new QHBoxLayout;
    icons->setSpacing(12);
    for (const QString &id : {QStringLiteral("730001"), QStringLiteral("730003"), QStringLiteral("740001"),
                              QStringLiteral("999999")})
        icons->addWidget(new CatalogGameIcon(catalog, id, inLanguage(u"Unknown game", u"Неизвестная игра"), 32));
    icons->addStretch(1);
    column->addLayout(icons);
    column->addWidget(new PlayingLine(catalog, inLanguage(u"Night Raid", u"Ночной рейд"), QStringLiteral("730001"), &games));
    column->addWidget(new PlayingLine(catalog, QStringLiteral("Solitaire"), std::nullopt, &games));
    column->addStretch(1);
    // The shell lives as long as the view, out of sight.
    screen->setParent(view);
    screen->hide();
    view->show();
    SnapshotScene::settle([] { return false; }, 800);
    return std::unique_ptr<QWidget>(view);
});

}  // namespace

} // namespace tarvolin
