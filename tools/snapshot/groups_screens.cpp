// Group conversations over the dev server's demo account: an open group with its header title
// and members panel, a full one, the new group dialog with two friends picked and a group's
// dialog.
#include "snapshot_scene.h"
#include "snapshot_screen.h"
#include "snapshot_shell.h"

#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "ui/groups/friend_picker.h"
#include "ui/groups/group_dialog.h"
#include "ui/groups/new_group_dialog.h"

#include <QCheckBox>

namespace tarvolin {

namespace {

// The group open on home, its members beside it on wide windows.
std::unique_ptr<ShellScreen> groupOpen(const QString &channelId)
{
    auto screen = std::make_unique<ShellScreen>();
    Workspace &store = screen->shell().workspace();
    store.place().openHome(channelId);
    screen->shell().opened();
    SnapshotScene::settle([&] { return store.messages().hasList(channelId); });
    screen->resize(1100, 700);
    screen->show();
    SnapshotScene::settle([] { return false; }, 300);
    return screen;
}

// "Weekend squad", which the demo account owns.
const SnapshotScreen owned("groups-panel", [](SnapshotScene &) { return groupOpen(QStringLiteral("9010")); });

// "Full house": ten people, another owner.
const SnapshotScreen full("groups-full", [](SnapshotScene &) { return groupOpen(QStringLiteral("9013")); });

const SnapshotScreen creating("groups-new", [](SnapshotScene &) {
    auto screen = groupOpen(QStringLiteral("9010"));
    [[maybe_unused]] auto shown = openNewGroup(screen.get(), screen->shell().workspace());
    SnapshotScene::settle([&] { return screen->findChild<NewGroupDialog *>() != nullptr; });
    if (auto *dialog = screen->findChild<NewGroupDialog *>()) {
        const QList<QCheckBox *> boxes = dialog->picker()->boxes();
        for (qsizetype i = 0; i < std::min<qsizetype>(2, boxes.size()); ++i)
            boxes[i]->click();
    }
    SnapshotScene::settle([] { return false; }, 300);
    return screen;
});

const SnapshotScreen managing("groups-dialog", [](SnapshotScene &) {
    auto screen = groupOpen(QStringLiteral("9010"));
    [[maybe_unused]] auto shown = openGroup(screen.get(), screen->shell().workspace(), QStringLiteral("9010"));
    SnapshotScene::settle([] { return false; }, 300);
    return screen;
});

}  // namespace

} // namespace tarvolin
