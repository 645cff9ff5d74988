// The game library over the dev server's demo account: the own library, the games in common
// with a friend, the choice of several games, the pick with the catalog searched, and the two
// small ways into it (the library entry and the games in common of a profile).
#include "snapshot_browser.h"
#include "snapshot_modal.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"
#include "snapshot_shell.h"

#include "api/detach.h"
#include "design_system/segments.h"
#include "state/games/steam_link.h"
#include "state/store/workspace.h"
#include "support/in_language.h"
#include "ui/common/modal_layer.h"
#include "ui/common/open_external.h"
#include "ui/games/common_games.h"
#include "ui/games/library_entry.h"
#include "ui/games/library_window.h"
#include "ui/shell/shell.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

// The library opened over the shell with `inputs` (the workspace and the form are filled in);
// `prepare` acts on it once it has loaded.
std::unique_ptr<QWidget> libraryOf(std::function<LibraryWindow::Inputs(Workspace &)> inputs,
                                   std::function<void(LibraryWindow &)> prepare = {},
                                   std::function<void(Workspace &)> before = {})
{
    auto screen = std::make_unique<ShellScreen>();
    screen->shell().opened();
    screen->resize(pictureSize());
    screen->show();
    Workspace &store = screen->shell().workspace();
    if (before)
        before(store);
    LibraryWindow::Inputs given = inputs(store);
    given.compact = LibraryWindow::compactAt(screen->width());
    auto *library = new LibraryWindow(std::move(given), screen.get());
    ModalLayer::open(library, LibraryWindow::placement(LibraryWindow::compactAt(screen->width())));
    SnapshotScene::settle([&] {
        return library->body() != LibraryWindow::Body::Loading && (!library->steam() || library->steam()->link());
    });
    if (prepare)
        prepare(*library);
    // The posters come from the dev server.
    SnapshotScene::settle([] { return false; }, 1500);
    return screen;
}

const SnapshotScreen own("game-library", [](SnapshotScene &) {
    return libraryOf([](Workspace &store) { return LibraryWindow::Inputs{.workspace = store}; });
});

// Searched for a game the library lacks.
const SnapshotScreen ownNoMatch("game-library-no-match", [](SnapshotScene &) {
    return libraryOf([](Workspace &store) { return LibraryWindow::Inputs{.workspace = store}; },
                     [](LibraryWindow &library) { library.field()->setText(QStringLiteral("zzz")); });
});

// Steam linked through the dev server's sign-in page, its first import still running: the
// refresh waits with its spinner.
const SnapshotScreen steam("game-library-steam", [](SnapshotScene &) {
    SnapshotBrowser browser(QStringLiteral("sign-in"));
    return libraryOf([](Workspace &store) { return LibraryWindow::Inputs{.workspace = store}; }, {},
                     [](Workspace &store) {
                         const QUrl server = store.api().base();
                         SteamLinking linking(store.api(), [server](const QUrl &address) { openExternal(address, server); });
                         detach(linking.start(), QStringLiteral("snapshot: steam link"));
                         SnapshotScene::settle([&] { return linking.step() == SteamStep::Confirm; });
                         detach(linking.confirm(true), QStringLiteral("snapshot: steam confirm"));
                         SnapshotScene::settle([&] { return linking.link() && linking.link()->linked; });
                         linking.dispose();
                     });
});

// In common with Mira; Kate keeps her hours hidden.
const SnapshotScreen common("game-library-common", [](SnapshotScene &) {
    return libraryOf([](Workspace &store) { return LibraryWindow::Inputs{.workspace = store, .friendId = QStringLiteral("101")}; });
});

// Choosing games for the partner card, three chosen.
const SnapshotScreen select("game-library-select", [](SnapshotScene &) {
    return libraryOf([](Workspace &store) {
        return LibraryWindow::Inputs{.workspace = store,
                                     .selection = LibrarySelection{.chosen = {"730001", "730004", "730007"},
                                                                   .maximum = 24,
                                                                   .changed = [](const QStringList &) {}}};
    });
});

// The pick with the catalog, as the find-players dialog embeds it, searched for "raid".
const SnapshotScreen catalog("game-library-catalog", [](SnapshotScene &) {
    return libraryOf(
        [](Workspace &store) {
            return LibraryWindow::Inputs{.workspace = store,
                                         .onPick = [](const QString &) {},
                                         .current = QStringLiteral("730001")};
        },
        [](LibraryWindow &library) {
            library.field()->setText(QStringLiteral("raid"));
            // "Catalog": the source selector's second choice.
            QMetaObject::invokeMethod(&library, [&library] {
                if (auto *sources = library.findChild<SegmentsFrame *>(QStringLiteral("librarySources")))
                    Q_EMIT sources->picked(1);
            });
            SnapshotScene::settle([&] { return library.search() == LibraryWindow::Search::Done; });
        });
});

// The library entry with an import time, and the games in common with Mira and with Kate.
const SnapshotScreen ways("game-library-ways", [](SnapshotScene &) {
    auto *screen = new ShellScreen;
    screen->shell().opened();
    Workspace &store = screen->shell().workspace();
    auto *view = new QWidget;
    view->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    column->addWidget(new LibraryEntry(store, QDateTime::currentDateTimeUtc().addSecs(-3 * 3600)));
    column->addWidget(new CommonGames(store, QStringLiteral("101")));
    column->addWidget(new CommonGames(store, QStringLiteral("103")));
    column->addStretch(1);
    screen->setParent(view);
    screen->hide();
    view->show();
    SnapshotScene::settle([] { return false; }, 1500);
    return std::unique_ptr<QWidget>(view);
});

}  // namespace

}  // namespace tarvolin
