// The main window over the dev server's demo account, signed in the way a user signs in: home
// and a server, at whatever width the tool renders (run it at three sizes for the three bands).
#include "snapshot_scene.h"
#include "snapshot_screen.h"
#include "snapshot_shell.h"

#include "dev_server.h"

#include "api/api.h"
#include "api/detach.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/session/session.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/shell/shell.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

// A release newer than the running one, found at once.
class ShownRelease : public NewerReleaseCheck
{
public:
    QCoro::Task<std::optional<Release>> newerRelease(QUrl base) override
    {
        co_return Release{QStringLiteral("9.0.0"), base.resolved(QUrl(QStringLiteral("/download/setup.exe")))};
    }
};

// The running version's notes, still to be announced.
class ShownNotes : public NotesCheck
{
public:
    QCoro::Task<std::optional<VersionNotes>> notesToShow(QUrl, Preferences &) override
    {
        Notes english{.title = QStringLiteral("Clearer voice"),
                      .added = {Change{QStringLiteral("Noise gate. It keeps the keyboard out."), {}}},
                      .fixed = {Change{QStringLiteral("Rejoining a room after sleep."), {}}}};
        co_return VersionNotes{kAppVersion, QDateTime(), {{QStringLiteral("en"), english}}};
    }
};

// Home with nothing open: the friends page's place.
const SnapshotScreen home("shell-home", [](SnapshotScene &) {
    auto screen = std::make_unique<ShellScreen>();
    screen->shell().openHome();
    return screen;
});

// The second server in the rail, on its first text channel.
const SnapshotScreen server("shell-server", [](SnapshotScene &) {
    auto screen = std::make_unique<ShellScreen>();
    const QStringList &order = screen->shell().workspace().servers().guildOrder();
    if (order.size() > 1)
        screen->shell().openGuild(order[1]);
    return screen;
});

// Home with the update offer in the card column.
const SnapshotScreen update("shell-update", [](SnapshotScene &) {
    auto screen = std::make_unique<ShellScreen>(
        ShellSeams{.push = nullptr, .release = std::make_shared<ShownRelease>()});
    screen->shell().openHome();
    SnapshotScene::settle([&] { return screen->shell().updateOffer() != nullptr; });
    return screen;
});

// Home with the notes of the running version, once after an update.
const SnapshotScreen notes("shell-notes", [](SnapshotScene &) {
    auto screen = std::make_unique<ShellScreen>(
        ShellSeams{.push = nullptr, .notes = std::make_shared<ShownNotes>()});
    screen->shell().openHome();
    SnapshotScene::settle([&] { return screen->shell().notes().has_value(); });
    return screen;
});

} // namespace

} // namespace tarvolin
