// The friends page on every friend, and the message requests, in the main window over the dev
// server's demo account; at 1280 wide the Now panel stands beside the page.
#include "snapshot_account.h"
#include "snapshot_modal.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"
#include "snapshot_shell.h"

#include "state/store/conversations.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "ui/friends/friends_page.h"
#include "ui/friends/requests_page.h"
#include "ui/shell/shell.h"

namespace tarvolin {

namespace {

const SnapshotScreen all("friends-all", [](SnapshotScene &) {
    auto screen = std::make_unique<ShellScreen>();
    screen->shell().openHome();
    screen->shell().opened();   // narrow windows bring the page forward
    // The panes are laid out once the window shows.
    screen->resize(pictureSize());
    screen->show();
    SnapshotAccount::waitFor([&] { return screen->shell().findChild<FriendsPage *>() != nullptr; }, "the friends page");
    screen->shell().findChild<FriendsPage *>()->chooseTab(FriendsTab::All);
    return screen;
});

const SnapshotScreen requests("friends-requests", [](SnapshotScene &) {
    auto screen = std::make_unique<ShellScreen>();
    Workspace &workspace = screen->shell().workspace();
    workspace.place().openRequests();
    screen->shell().opened();
    screen->resize(pictureSize());
    screen->show();
    SnapshotAccount::waitFor(
        [&] {
            for (const Conversation &request : workspace.conversations().requests()) {
                if (workspace.messages().messagesIn(request.channel.id).isEmpty())
                    return false;
            }
            return screen->shell().findChild<RequestsPage *>() != nullptr;
        },
        "the requests' last messages");
    return screen;
});

} // namespace

} // namespace tarvolin
