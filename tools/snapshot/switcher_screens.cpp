// The quick switcher over the demo account's shell: as it opens, with a query typed, and with all
// eight places at hand taken.
#include "snapshot_scene.h"
#include "snapshot_screen.h"
#include "state/store/place.h"

#include "snapshot_shell.h"

#include "api/detach.h"
#include "ui/quick_switcher/open_switcher.h"
#include "ui/quick_switcher/switcher.h"
#include "ui/quick_switcher/switcher_places.h"

#include <QLineEdit>

namespace tarvolin {

namespace {

// The shell with a server channel visited before the conversation now open, so that the
// switcher offers the way back.
std::unique_ptr<ShellScreen> shellWithAWayBack()
{
    auto screen = std::make_unique<ShellScreen>();
    Workspace &workspace = screen->shell().workspace();
    const QList<SwitcherPlace> places = switcherPlaces(workspace);
    const auto first = [&places](const QString &icon) -> std::optional<QString> {
        for (const SwitcherPlace &place : places) {
            if (place.icon == icon && place.id)
                return place.id;
        }
        return std::nullopt;
    };
    if (const std::optional<QString> channel = first(QStringLiteral("hash")))
        screen->shell().openChannelOf(*channel);
    if (const std::optional<QString> conversation = first(QStringLiteral("chat")))
        screen->shell().openChannelOf(*conversation);
    return screen;
}

Switcher *openOver(ShellScreen &screen)
{
    detach(openSwitcher(&screen.shell(), screen.shell().workspace(), {}), QStringLiteral("snapshot: switcher"));
    return screen.findChild<Switcher *>();
}

const SnapshotScreen opened("switcher-empty", [](SnapshotScene &) {
    std::unique_ptr<ShellScreen> screen = shellWithAWayBack();
    screen->shell().workspace().preferences().setFavorites(screen->shell().accountId(), {});
    openOver(*screen);
    return screen;
});

const SnapshotScreen typed("switcher-query", [](SnapshotScene &) {
    std::unique_ptr<ShellScreen> screen = shellWithAWayBack();
    if (Switcher *switcher = openOver(*screen))
        switcher->field()->setText(QStringLiteral("ge"));
    return screen;
});

// Eight places at hand besides the way back: the first text channels and groups of the account.
const SnapshotScreen full("switcher-favorites", [](SnapshotScene &) {
    std::unique_ptr<ShellScreen> screen = shellWithAWayBack();
    Workspace &workspace = screen->shell().workspace();
    const std::optional<QString> back = workspace.place().back();
    QStringList favorites;
    for (const SwitcherPlace &place : switcherPlaces(workspace)) {
        if (place.id && place.id != back && favorites.size() < 8 && place.icon != QStringLiteral("chat"))
            favorites.append(*place.id);
    }
    workspace.preferences().setFavorites(screen->shell().accountId(), favorites);
    openOver(*screen);
    return screen;
});

}  // namespace

} // namespace tarvolin
