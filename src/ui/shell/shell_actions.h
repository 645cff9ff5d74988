// ShellActions: the one answer of the shell to what its panes open of other screens. It offers
// the screens that are built (the notification dialog, the quick switcher) and none of those
// still to come, whose entries are therefore hidden.
#pragma once

#include "api/task_scope.h"
#include "ui/shell/pane_actions.h"
#include "ui/common/one_open.h"

#include <QPointer>

namespace tarvolin {

class Shell;

class ShellActions : public PaneActions
{
public:
    explicit ShellActions(Shell &shell);

    void openNotify(QWidget *context, const QString &name, const QString &targetId, bool inherits) override;
    // A place picked there comes forward on narrow windows.
    void openSwitcher(QWidget *context) override;
    bool canOpenProfile() const override { return true; }
    // One card at a time: a new one closes the last.
    void openProfile(QWidget *context, QRect anchor, const QString &accountId) override;
    bool canEditProfile() const override { return true; }
    void openProfileEditor(QWidget *context) override;

private:
    Shell &m_shell;
    OneOpen m_switcherOpen;
    QPointer<QWidget> m_card;
    TaskScope m_tasks;
};

} // namespace tarvolin
