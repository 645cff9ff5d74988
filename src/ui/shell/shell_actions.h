// ShellActions: the one answer of the shell to what its panes open of other screens. It offers
// the screens that are built (the notification dialog, the quick switcher) and none of those
// still to come, whose entries are therefore hidden.
#pragma once

#include "api/task_scope.h"
#include "ui/shell/pane_actions.h"
#include "ui/common/one_open.h"
#include "ui/game_pick/game_pick.h"
#include "ui/partners/partners_view.h"

#include <QPointer>
#include <QSet>

#include <functional>
#include <utility>
#include <vector>

namespace tarvolin {

class Shell;

class ShellActions : public PaneActions
{
public:
    explicit ShellActions(Shell &shell);

    void openNotify(QWidget *context, const QString &name, const QString &targetId, bool inherits) override;
    // A place picked there comes forward on narrow windows.
    void openSwitcher(QWidget *context) override;
    bool canOpenServerSettings() const override { return true; }
    void openServerSettings(QWidget *context, const QString &guildId) override;

    bool canOpenProfile() const override { return true; }
    // One card at a time: a new one closes the last.
    void openProfile(QWidget *context, QRect anchor, const QString &accountId) override;
    bool canEditProfile() const override { return true; }
    void openProfileEditor(QWidget *context) override;
    bool canStartGroup() const override { return true; }
    void openNewGroup(QWidget *context) override;
    QWidget *makeGroupTitle(const QString &channelId, QWidget *parent) override;

    bool canOpenMemberMenu() const override { return true; }
    void openMemberMenu(QWidget *context, QPoint position, const QString &guildId, const Member &member) override;
    bool canInvite() const override { return true; }
    void openInvite(QWidget *context, const QString &guildId) override;
    bool canCreateChannel() const override { return true; }
    void createChannel(QWidget *context, const QString &guildId, std::optional<QString> parentId) override;
    bool canOpenChannelSettings() const override { return true; }
    void openChannelSettings(QWidget *context, const QString &guildId, const Channel &channel) override;
    bool canChannelSettings() const override { return true; }
    void openChannelSettings(QWidget *context, const QString &guildId, const QString &channelId) override;
    bool canReport() const override { return true; }
    void openReport(QWidget *context, ReportKind kind, Target target, QString title) override;

    // The expression picker, from a composer's emoji button and for a message's reaction.
    bool canOpenPicker() const override { return true; }
    void openPicker(QWidget *anchor) override;
    bool canPickReaction() const override { return true; }
    void pickReaction(const Message &message, QWidget *anchor) override;
    bool canPickGameTime() const override { return true; }
    QCoro::Task<std::optional<QString>> pickGameTime(QWidget *context) override;

    bool canInviteToVoice() const override { return true; }
    void openVoiceInvite(QWidget *context, const QString &guildId, const Channel &channel) override;
    bool canCopyLink() const override { return true; }
    void copyLink(QWidget *context, const QString &guildId, const QString &channelId) override;
    bool canFollowInvite() const override { return true; }
    void followInvite(QWidget *context, const QString &code) override;
    std::optional<InviteFace> inviteFace(const QString &code) override;
    void watchInviteFaces(QObject *context, std::function<void()> changed) override;
    bool canFindTeams() const override { return true; }
    // The server's team sessions under "Game sessions", their pages and the page of them all.
    QList<SidebarRow> sessionRows(const GuildView &view) const override;
    bool canOpenSession() const override { return true; }
    bool canOpenServerGames() const override { return true; }
    void toggleSessionGame(const QString &gameId) override;

    // The person's volume slider at the pointer, applied at every step.
    bool canSetVolume() const override;
    void openVolume(QWidget *context, const QString &accountId) override;

    bool canOpenGame() const override { return true; }
    void openGame(QWidget *context, const QString &gameId) override;

    // The room's game pick and search panel, for the notice of a game picked in the user's room.
    bool canOpenGamePick() const override { return true; }
    bool gamePickOpen(const QString &roomId) const override;
    void openGamePick(const QString &roomId) override;
    bool canOpenSearchPanel() const override { return true; }
    bool keepsSearch(const QString &roomId, const QString &searchId) const override;
    void openSearchPanel(const QString &roomId) override;
    std::optional<QString> gameTitle(const QString &gameId) const override;
    // What the room's panels open of the shell: a game's page and the Connections settings.
    GamePickHooks roomGameHooks(QWidget *context);
    // A team of the user's own: the find-players dialog for a room of their own, then the made
    // team's room and its voice.
    void startTeam(QWidget *context);
    // What the Partners tab opens of the shell: profiles, reports, the play-invite composer, the
    // ratings sheet and the Partners settings page.
    PartnerViewHooks partnerHooks(QWidget *context);

private:
    QCoro::Task<> follow(QWidget *context, QString code);
    void tellInviteFaces();

    Shell &m_shell;
    OneOpen m_switcherOpen;
    QPointer<QWidget> m_card;
    // Invites being followed, and who to tell when that changes their cards.
    QSet<QString> m_following;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_faceWatchers;
    TaskScope m_tasks;
};

} // namespace tarvolin
