/*
 * Each entry a pane can open is answered by passing the request on to a free function or dialog,
 * along with the shell's workspace and, where needed, its voice engine. Screens that run as
 * coroutines are started in a task scope owned by this object, so their life is tied to it; a few
 * others are opened directly. The only state kept here is the open profile card, the invites being
 * followed and the watchers to call when those change. Hooks handed to other screens hold widgets
 * and the shell through guarded pointers, because they can be called long after the method that
 * built them has returned.
 */
#include "ui/shell/shell_actions.h"

#include "state/games/game_data.h"
#include "state/teams/game_search.h"
#include "state/teams/teams.h"
#include "state/store/voice_engine.h"
#include "ui/game_pick/room_panel.h"
#include "ui/game_search/find_players.h"
#include "ui/game_search/search_panel.h"
#include "ui/shell/session_rows.h"
#include "ui/teams/join_team.h"
#include "ui/teams/team_widgets.h"

#include "ui/games/game_window.h"
#include "ui/groups/group_title.h"
#include "ui/groups/new_group_dialog.h"
#include "ui/partner_events/invite_draft.h"
#include "ui/partner_feedback/ratings.h"
#include "ui/profiles/open_profile.h"
#include "ui/profiles/profile_editor.h"
#include "ui/quick_switcher/open_switcher.h"
#include "ui/servers/channel_dialog.h"
#include "ui/servers/channel_settings.h"
#include "ui/servers/invite_dialog.h"
#include "ui/servers/member_menu.h"
#include "ui/servers/report_dialog.h"
#include "ui/server_settings/server_settings.h"
#include "ui/settings/notify_dialog.h"
#include "ui/shell/shell.h"
#include "ui/voice_panels/follow_invite.h"
#include "ui/voice_panels/invite_face_of.h"
#include "ui/voice_panels/invite_previews.h"
#include "ui/voice_panels/voice_invite_dialog.h"
#include "ui/voice/volume_slider.h"

#include "api/path_segment.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "state/store/servers.h"
#include "state/sounds/ui_sounds.h"
#include "state/store/workspace.h"

#include <QCursor>
#include <QDateTime>
#include <QPointer>
#include <QTimer>

namespace tarvolin {

// Only keeps the reference. The methods that use workspace() dereference the shell's store, so
// they must not be called before the shell has made it.
ShellActions::ShellActions(Shell &shell) : m_shell(shell) {}

void ShellActions::openNotify(QWidget *context, const QString &name, const QString &targetId, bool inherits)
{
    // The tarvolin:: prefix is needed here and in the similar calls below: inside the class the
    // bare name finds the member, which hides the free function. The lambda captures the
    // parameters by reference, so it relies on being called before this method returns.
    m_tasks.start([&] { return tarvolin::openNotify(context, m_shell.workspace(), name, targetId, inherits); },
                  QStringLiteral("shell: notification settings"));
}

void ShellActions::openSwitcher(QWidget *context)
{
    m_switcherOpen.run(
        [this, context] {
            // The callback holds the shell by QPointer, so a call that comes after the shell is
            // gone does nothing.
            return tarvolin::openSwitcher(context, m_shell.workspace(), [shell = QPointer(&m_shell)] {
                if (shell)
                    shell->opened();
            });
        },
        QStringLiteral("shell: switcher"));
}

void ShellActions::openProfile(QWidget *context, QRect anchor, const QString &accountId)
{
    // m_card turns null by itself when the card is destroyed, so a card that has already closed is
    // not deleted twice. deleteLater waits for the event loop, so the old card can still exist
    // while the new one is being made.
    if (m_card)
        m_card->deleteLater();
    m_card = openProfileCard(context, anchor, m_shell.workspace(), accountId,
                             {.people = this, .games = this, .voice = m_shell.voice()});
}

void ShellActions::openProfileEditor(QWidget *context)
{
    tarvolin::openProfileEditor(context, m_shell.workspace());
}

void ShellActions::openNewGroup(QWidget *context)
{
    m_tasks.start([&] { return tarvolin::openNewGroup(context, m_shell.workspace()); },
                  QStringLiteral("shell: new group"));
}

QWidget *ShellActions::makeGroupTitle(const QString &channelId, QWidget *parent)
{
    return new GroupTitle(m_shell.workspace(), channelId, parent);
}

void ShellActions::openMemberMenu(QWidget *context, QPoint position, const QString &guildId, const Member &member)
{
    // An empty guild id means the member is shown outside a server, and it reaches the menu as no
    // guild instead of as an empty id.
    const std::optional<QString> guild = guildId.isEmpty() ? std::nullopt : std::optional(guildId);
    m_tasks.start([&] { return MemberMenu::showAt(context, position, m_shell.workspace(), guild, member, *this, *this); },
                  QStringLiteral("shell: member menu"));
}

void ShellActions::openInvite(QWidget *context, const QString &guildId)
{
    m_tasks.start([&] { return tarvolin::openInvite(context, m_shell.workspace(), guildId); },
                  QStringLiteral("shell: invite"));
}

void ShellActions::createChannel(QWidget *context, const QString &guildId, std::optional<QString> parentId)
{
    m_tasks.start([&] { return tarvolin::createChannel(context, m_shell.workspace(), guildId, parentId); },
                  QStringLiteral("shell: create channel"));
}

void ShellActions::openChannelSettings(QWidget *context, const QString &guildId, const Channel &channel)
{
    // Only the channel's id goes on, so both overloads open the same page in the same way.
    openChannelSettings(context, guildId, channel.id);
}

void ShellActions::openChannelSettings(QWidget *context, const QString &guildId, const QString &channelId)
{
    m_tasks.start([&] { return tarvolin::openChannelSettings(context, m_shell.workspace(), guildId, channelId); },
                  QStringLiteral("shell: channel settings"));
}

void ShellActions::openReport(QWidget *context, ReportKind kind, Target target, QString title)
{
    m_tasks.start([&] { return tarvolin::openReport(context, m_shell.workspace(), kind, target, title); },
                  QStringLiteral("shell: report"));
}

void ShellActions::openServerSettings(QWidget *context, const QString &guildId)
{
    // Opened directly, not as a task. The context must not be null, since its window is taken
    // here. This object fills three roles in the braces, and the fourth entry points to the clips
    // owned by the shell's sounds.
    tarvolin::openServerSettings(context->window(), m_shell.workspace(), {*this, *this, *this, &m_shell.sounds().clips()},
                                 guildId);
}

void ShellActions::openVoiceInvite(QWidget *context, const QString &guildId, const Channel &channel)
{
    m_tasks.start([&] { return tarvolin::openVoiceInvite(context, m_shell.workspace(), guildId, channel, this); },
                  QStringLiteral("shell: voice invite"));
}

void ShellActions::copyLink(QWidget *context, const QString &guildId, const QString &channelId)
{
    m_tasks.start([&] { return copyChannelLink(context, m_shell.workspace(), guildId, channelId); },
                  QStringLiteral("shell: channel link"));
}

void ShellActions::followInvite(QWidget *context, const QString &code)
{
    // A second press on an invite still being followed is dropped. The code goes into the set
    // before the watchers are told, so that inviteFace already reports it as following when they
    // ask again.
    if (m_following.contains(code))
        return;
    m_following.insert(code);
    tellInviteFaces();
    m_tasks.start([&] { return follow(context, code); }, QStringLiteral("shell: follow invite"));
}

// Takes the code by value: the coroutine goes on after followInvite has returned, when the
// caller's string may be gone. The code is removed before the faces are told, mirroring the start,
// so they redraw as no longer being followed and the invite can be pressed again.
QCoro::Task<> ShellActions::follow(QWidget *context, QString code)
{
    // The task scope ends with this object, so it is still here when the follow ends.
    co_await tarvolin::followInvite(context, m_shell.workspace(), m_shell.voice(), code);
    m_following.remove(code);
    tellInviteFaces();
}

void ShellActions::tellInviteFaces()
{
    // Watchers are never removed when their context dies, so the dead ones are swept out here
    // before any callback runs. A callback must not add a watcher, as growing the vector would
    // invalidate the loop below.
    std::erase_if(m_faceWatchers, [](const auto &watcher) { return watcher.first.isNull(); });
    for (const auto &[context, changed] : m_faceWatchers)
        changed();
}

std::optional<InviteFace> ShellActions::inviteFace(const QString &code)
{
    Workspace &workspace = m_shell.workspace();
    // The face is built from what the shared previews can answer at this moment; watchers hear
    // through the settled signal when there is more to show. Whether the invite is being followed
    // is known only here, so it is laid over the result.
    InviteFace face = inviteFaceOf(workspace, code, InvitePreviews::shared().ask(workspace, code), L10n::of());
    face.following = m_following.contains(code);
    return face;
}

void ShellActions::watchInviteFaces(QObject *context, std::function<void()> changed)
{
    // A watcher is called for four reasons: a follow starting or ending, a lookup settling, the
    // wait after a passing failure running out, and a change of the servers. The connections end
    // with the context by themselves, while the entry in m_faceWatchers stays until the next
    // sweep. Registering the same context twice makes it hear everything twice.
    InvitePreviews &previews = InvitePreviews::shared();
    m_faceWatchers.emplace_back(context, changed);
    QObject::connect(&previews, &InvitePreviews::settled, context, [changed] { changed(); });
    // Nothing is kept of a lookup that failed for a passing reason: the next look asks again.
    QObject::connect(&previews, &InvitePreviews::failedForNow, context, [context, changed] {
        // With the context given, the timer does not fire if that object is destroyed during the
        // wait.
        QTimer::singleShot(InvitePreviews::kRetryAfter, context, changed);
    });
    // Joining the server changes what the button does.
    QObject::connect(&m_shell.workspace().servers(), &Servers::guildsChanged, context, [changed] { changed(); });
}

bool ShellActions::canSetVolume() const
{
    return m_shell.voice() != nullptr;
}

void ShellActions::openVolume(QWidget *context, const QString &accountId)
{
    // Guarded because the popup can stay open after the engine is gone; slider steps after that
    // are ignored. The slider starts from the volume kept in the preferences, not from one asked
    // of the engine.
    const QPointer<VoiceEngine> voice = m_shell.voice();
    if (!voice)
        return;
    VolumePopup::open(context, QCursor::pos(), m_shell.workspace().preferences().volumeOf(accountId),
                      [voice, accountId](double volume) {
                          if (voice)
                              voice->setVolume(accountId, volume);
                      });
}

void ShellActions::openGame(QWidget *context, const QString &gameId)
{
    // Catalog ids only: the page asks the server by it.
    if (!context || !isWireId(gameId))
        return;
    m_tasks.start([&] { return tarvolin::openGame(context, m_shell.workspace(), gameId); },
                  QStringLiteral("shell: game page"));
}

bool ShellActions::gamePickOpen(const QString &roomId) const
{
    // Asks the holder shared by the whole program, so a game pick for this room counts as open
    // whichever screen opened it.
    return tarvolin::gamePickOpen().holds(roomId);
}

GamePickHooks ShellActions::roomGameHooks(QWidget *context)
{
    // The guards cover the widget and the shell, but onOpenGame also uses this object directly, so
    // the hooks must not be called once it is gone.
    QPointer<QWidget> held(context);
    QPointer<Shell> shell(&m_shell);
    return {.onOpenGame = [this, held](const QString &gameId) {
                if (held)
                    openGame(held, gameId);
            },
            .onConnections = [shell] {
                if (shell)
                    shell->openSettings(L10n::of().connectionsTitle());
            },
            .people = this};
}

void ShellActions::startTeam(QWidget *context)
{
    if (!context)
        return;
    // A placeholder room until the team is made: the made team brings its own.
    Channel room;
    // The id is made from the clock: at 1700000000000 milliseconds it is "own-1700000000000". The
    // prefix marks it as local, and it is not the id that voice joins later.
    room.id = QStringLiteral("own-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    room.kind = ChannelKind::Voice;
    room.name = L10n::of().aNewTeamRoom();
    QPointer<Shell> shell(&m_shell);
    // Runs when the dialog hands over a team, and does nothing for a null one. The store enters
    // the team before voice starts to join its room; without a voice engine the join is skipped
    // and the room still comes forward.
    auto made = [shell](const std::shared_ptr<GameSearch> &team) {
        if (!shell || !team)
            return;
        Workspace &ws = shell->workspace();
        const Channel teamRoom = teamRoomOf(ws, *team);
        ws.teams().enterTeam(team, teamRoom, team->roster);
        if (VoiceEngine *voice = shell->voice())
            voice->startJoin(teamRoom.id);
        shell->opened();
    };
    // The dialog and its hooks are tied to the window, not to the widget that asked, so they keep
    // working if that widget is replaced meanwhile.
    QWidget *window = context->window();
    RoomGamesContext games{m_shell.workspace(), m_shell.voice(), roomGameHooks(window)};
    m_tasks.start([&] { return openFindPlayers(window, room, games, made); }, QStringLiteral("shell: start a team"));
}

PartnerViewHooks ShellActions::partnerHooks(QWidget *context)
{
    QPointer<QWidget> held(context);
    QPointer<Shell> shell(&m_shell);
    PartnerViewHooks hooks{.report = this};
    hooks.onSettings = [shell] {
        if (shell)
            shell->openSettings(L10n::of().partners());
    };
    hooks.onMessage = [this, held](const Suggestion &suggestion, std::optional<QString> gameId) {
        if (held) {
            m_tasks.start([&] { return composePlayInvite(held, m_shell.workspace(), suggestion, gameId); },
                          QStringLiteral("shell: play invite"));
        }
    };
    hooks.onProfile = [this](QWidget *where, const Suggestion &suggestion) {
        // The anchor is in screen coordinates: a 200 by 40 widget whose corner is at (300, 120) on
        // the screen gives the rectangle (300, 120, 200, 40).
        openProfile(where, QRect(where->mapToGlobal(QPoint(0, 0)), where->size()), suggestion.playerId);
    };
    hooks.onRatings = [this](QWidget *where) {
        m_tasks.start([&] { return openRatings(where, m_shell.workspace(), std::nullopt, this); },
                      QStringLiteral("shell: ratings"));
    };
    return hooks;
}

void ShellActions::openGamePick(const QString &roomId)
{
    // A room the store no longer knows opens nothing. These room panels take the shell's window as
    // their parent, since the caller passes only an id.
    const std::optional<Channel> room = m_shell.workspace().channelById(roomId);
    if (!room)
        return;
    QWidget *window = m_shell.window();
    m_tasks.start([&] { return tarvolin::openGamePick(window, *room, m_shell.workspace(), roomGameHooks(window)); },
                  QStringLiteral("shell: game pick"));
}

bool ShellActions::keepsSearch(const QString &roomId, const QString &searchId) const
{
    // True only while the store's search for this room is the very one named: no search, or a
    // newer one with another id, gives false.
    const GameSearch *search = m_shell.workspace().teams().roomSearch(roomId);
    return search && search->id == searchId;
}

void ShellActions::openSearchPanel(const QString &roomId)
{
    const std::optional<Channel> room = m_shell.workspace().channelById(roomId);
    if (!room)
        return;
    QWidget *window = m_shell.window();
    RoomGamesContext context{m_shell.workspace(), m_shell.voice(), roomGameHooks(window)};
    m_tasks.start([&] { return tarvolin::openSearchPanel(window, *room, context); },
                  QStringLiteral("shell: search panel"));
}

std::optional<QString> ShellActions::gameTitle(const QString &gameId) const
{
    // The card serves only as a test that the catalog knows the game, so the caller gets no title
    // at all for an unknown one; the text itself comes from gameName.
    const GameCard *card = m_shell.workspace().catalog().known(gameId);
    if (!card)
        return std::nullopt;
    return gameName(m_shell.workspace(), gameId);
}

QList<SidebarRow> ShellActions::sessionRows(const GuildView &view) const
{
    return tarvolin::sessionRows(m_shell.workspace(), m_shell.voice(), view);
}

void ShellActions::toggleSessionGame(const QString &gameId)
{
    m_shell.workspace().teams().toggleSessionGame(gameId);
}

} // namespace tarvolin
