// The game views of people and chat over the dev server's demo account: a streaming friend's full
// profile with the live badge, the stream card, the channel link and the pinned games; the own
// profile's pins with the add slot; the pins editor searching; the profile editor's activity tab;
// the chat's game card.
#include "snapshot_modal.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"
#include "snapshot_shell.h"

#include "state/games/game_data.h"
#include "state/store/account.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "support/in_language.h"
#include "ui/games/activity_tab.h"
#include "ui/games/profile_games.h"
#include "ui/profiles/editor_board.h"
#include "ui/profiles/full_profile.h"
#include "ui/profiles/profile_editor.h"
#include "ui/shell/shell.h"

#include <QLineEdit>
#include <QTest>

namespace tarvolin {

namespace {

std::unique_ptr<ShellScreen> shellAt(QSize size)
{
    auto screen = std::make_unique<ShellScreen>();
    screen->resize(size);
    screen->show();
    SnapshotScene::settle([&] { return screen->isVisible(); });
    screen->shell().openHome();
    return screen;
}

// The full profile of `accountId`, once its shared record and its pins' games are in.
std::unique_ptr<QWidget> fullProfileOf(const QString &accountId)
{
    auto screen = shellAt(pictureSize());
    Workspace &store = screen->shell().workspace();
    SnapshotScene::settle([&] { return store.people().person(accountId).has_value(); });
    Member person = store.people().person(accountId).value_or(Member{});
    if (accountId == store.account().me().id)
        person = Member{.accountId = MessageId(accountId), .username = store.account().me().username,
                        .displayName = store.account().me().displayName};
    openFullProfile(screen.get(), store, person, nullptr, 0);
    SnapshotScene::settle([&] {
        const FullProfile *profile = screen->findChild<FullProfile *>();
        return profile && profile->tabs();
    });
    SnapshotScene::settle([] { return false; }, 1200);   // the pins' games, the thumbnail
    return screen;
}

// Тимур streams and has pinned four games.
const SnapshotScreen streaming("game-views-streaming-profile",
                               [](SnapshotScene &) { return fullProfileOf(QStringLiteral("109")); });
// The own profile: "My games", the add slot and the caption.
const SnapshotScreen ownPins("game-views-own-pins", [](SnapshotScene &) { return fullProfileOf(QStringLiteral("100")); });

const SnapshotScreen pinsEditor("game-views-pins-editor", [](SnapshotScene &) {
    auto screen = shellAt(pictureSize());
    Workspace &store = screen->shell().workspace();
    [[maybe_unused]] auto shown = editProfileGames(screen.get(), store);
    SnapshotScene::settle([&] { return screen->findChild<PinsEditor *>() != nullptr; });
    auto *editor = screen->findChild<PinsEditor *>();
    editor->field()->setText(inLanguage(u"ar", u"ар"));
    SnapshotScene::settle([] { return false; }, 1200);
    return screen;
});

const SnapshotScreen activity("game-views-activity", [](SnapshotScene &) {
    auto screen = shellAt(pictureSize());
    openProfileEditor(screen.get(), screen->shell().workspace());
    SnapshotScene::settle([&] { return screen->findChild<EditorBoard *>() != nullptr; });
    screen->findChild<EditorBoard *>()->showActivity();
    SnapshotScene::settle([&] {
        const ActivityTab *tab = screen->findChild<ActivityTab *>();
        return tab && tab->shown() != activity::Body::Loading;
    });
    SnapshotScene::settle([] { return false; }, 800);   // the posters
    return screen;
});

}  // namespace

} // namespace tarvolin
