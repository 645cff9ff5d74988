// ShellActions: the one answer of the shell to what its panes open of other screens. It offers
// the screens that are built (the notification dialog, the quick switcher) and none of those
// still to come, whose entries are therefore hidden.
#pragma once

#include "api/task_scope.h"
#include "ui/shell/pane_actions.h"
#include "ui/common/one_open.h"

namespace tarvolin {

class Shell;

class ShellActions : public PaneActions
{
public:
    explicit ShellActions(Shell &shell);

    void openNotify(QWidget *context, const QString &name, const QString &targetId, bool inherits) override;
    // A place picked there comes forward on narrow windows.
    void openSwitcher(QWidget *context) override;
    bool canInviteToVoice() const override { return true; }
    void openVoiceInvite(QWidget *context, const QString &guildId, const Channel &channel) override;
    bool canCopyLink() const override { return true; }
    void copyLink(QWidget *context, const QString &guildId, const QString &channelId) override;
    bool canFollowInvite() const override { return true; }
    void followInvite(QWidget *context, const QString &code) override;
    // The person's volume slider at the pointer, applied at every step.
    bool canSetVolume() const override;
    void openVolume(QWidget *context, const QString &accountId) override;

private:
    Shell &m_shell;
    OneOpen m_switcherOpen;
    TaskScope m_tasks;
};

} // namespace tarvolin
