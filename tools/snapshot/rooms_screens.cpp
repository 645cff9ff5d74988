// A voice room's team search and games over the dev server's demo account: the search panel as
// its leader and as a member sees it, the room's game pick, the setup of the room's search and of
// a team with its own room and the library that picks its game, the server's game sessions, one
// session's page and the join dialog.
#include "snapshot_account.h"
#include "snapshot_modal.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"
#include "snapshot_shell.h"

#include "state/store/account.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "state/teams/teams.h"
#include "ui/game_pick/game_pick.h"
#include "ui/game_pick/room_panel.h"
#include "ui/game_search/find_players.h"
#include "ui/game_search/search_panel.h"
#include "ui/games/library_window.h"
#include "ui/shell/shell.h"
#include "ui/teams/join_team.h"

#include <QDialog>

namespace tarvolin {

namespace {

// The shell with the account's teams synced.
std::unique_ptr<ShellScreen> withTeams()
{
    auto screen = std::make_unique<ShellScreen>();
    screen->resize(pictureSize());
    screen->show();
    Workspace &ws = screen->shell().workspace();
    SnapshotAccount::waitFor([&] { return ws.teams().roomSearches().size() >= 3; }, "the teams");
    return screen;
}

// The room of a kept search led by the account, or by someone else, that is not a team's own.
Channel roomOf(Workspace &ws, bool mine)
{
    const QString &me = ws.account().me().id;
    for (const auto &[room, search] : ws.teams().roomSearches()) {
        if (search->isolated || search->leads(me) != mine)
            continue;
        if (std::optional<Channel> channel = ws.channelById(room))
            return *channel;
    }
    return {};
}

void openGuildOf(Workspace &ws, const Channel &room)
{
    if (const std::optional<QString> guildId = ws.servers().guildOf(room.id))
        ws.place().openGuild(*guildId);
}

std::unique_ptr<QWidget> searchPanel(bool mine)
{
    auto screen = withTeams();
    Workspace &ws = screen->shell().workspace();
    const Channel room = roomOf(ws, mine);
    openGuildOf(ws, room);
    new RoomPanelLayer(screen.get(), QRect(), [&ws, room](std::function<void()> close) -> QWidget * {
        return new SearchPanel(ws, nullptr, {.room = room, .onGames = [] {}, .onClose = std::move(close)});
    });
    SnapshotScene::settle([] { return false; }, 400);
    return screen;
}

const SnapshotScreen leader("room-search-panel", [](SnapshotScene &) { return searchPanel(true); });

const SnapshotScreen member("room-search-panel-member", [](SnapshotScene &) { return searchPanel(false); });

const SnapshotScreen pick("room-game-pick", [](SnapshotScene &) {
    auto screen = withTeams();
    Workspace &ws = screen->shell().workspace();
    const Channel room = roomOf(ws, true);
    openGuildOf(ws, room);
    new RoomPanelLayer(screen.get(), QRect(), [&ws, room](std::function<void()> close) -> QWidget * {
        return new GamePick(ws, {.channel = room, .onClose = std::move(close)});
    });
    SnapshotScene::settle([&] {
        auto *shown = screen->findChild<GamePick *>();
        return shown && shown->pick().match().has_value();
    }, 3000);
    SnapshotScene::settle([] { return false; }, 600);
    return std::unique_ptr<QWidget>(std::move(screen));
});

// The find-players dialog: at the setup of the room's kept search, at the setup of a team with a
// room of its own, or back at the library from the kept search's setup, its game marked.
enum class PlayersStep { Setup, NewRoom, Library };

std::unique_ptr<QWidget> findPlayers(PlayersStep step)
{
    auto screen = withTeams();
    Workspace &ws = screen->shell().workspace();
    Channel room = roomOf(ws, true);
    std::function<void(const std::shared_ptr<GameSearch> &)> onCreate;
    if (step == PlayersStep::NewRoom) {
        room = Channel{.id = QStringLiteral("own-1"), .name = QStringLiteral("A new team room"),
                       .kind = ChannelKind::Voice};
        onCreate = [](const std::shared_ptr<GameSearch> &) {};
    }
    const bool compact = LibraryWindow::compactAt(pictureSize().width());
    auto *players = new FindPlayers(ws, {.room = room, .compact = compact, .onCreate = std::move(onCreate)});
    if (step == PlayersStep::NewRoom)
        players->pick(QStringLiteral("730002"));
    if (step == PlayersStep::Library)
        players->changeGame();
    openInDialog(screen.get(), players, LibraryWindow::placement(compact));
    if (step == PlayersStep::Library) {
        SnapshotScene::settle([players] { return players->library()->body() != LibraryWindow::Body::Loading; });
        // The posters come from the dev server.
        SnapshotScene::settle([] { return false; }, 1500);
    }
    SnapshotScene::settle([] { return false; }, 400);
    return screen;
}

const SnapshotScreen change("search-setup", [](SnapshotScene &) { return findPlayers(PlayersStep::Setup); });

const SnapshotScreen own("search-setup-new-room", [](SnapshotScene &) { return findPlayers(PlayersStep::NewRoom); });

const SnapshotScreen players("find-players", [](SnapshotScene &) { return findPlayers(PlayersStep::Library); });

const SnapshotScreen sessions("server-games", [](SnapshotScene &) {
    auto screen = withTeams();
    Workspace &ws = screen->shell().workspace();
    openGuildOf(ws, roomOf(ws, false));
    ws.place().openServerGames();
    screen->shell().opened();
    SnapshotScene::settle([] { return false; }, 400);
    return std::unique_ptr<QWidget>(std::move(screen));
});

const SnapshotScreen session("server-session", [](SnapshotScene &) {
    auto screen = withTeams();
    Workspace &ws = screen->shell().workspace();
    const Channel room = roomOf(ws, false);
    openGuildOf(ws, room);
    ws.place().openSession(room.id);
    screen->shell().opened();
    SnapshotScene::settle([] { return false; }, 400);
    return std::unique_ptr<QWidget>(std::move(screen));
});

const SnapshotScreen join("join-team", [](SnapshotScene &) {
    auto screen = withTeams();
    Workspace &ws = screen->shell().workspace();
    const Channel room = roomOf(ws, false);
    const GameSearch *search = ws.teams().roomSearch(room.id);
    openOver(screen.get(), new JoinDialog(ws, *search, QStringLiteral("Lounge"), screen.get()),
             {.width = 460, .eases = false, .inset = 24, .radius = 16});
    SnapshotScene::settle([] { return false; }, 300);
    return std::unique_ptr<QWidget>(std::move(screen));
});

} // namespace

} // namespace tarvolin
