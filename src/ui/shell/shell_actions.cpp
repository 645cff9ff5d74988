#include "ui/shell/shell_actions.h"

#include "ui/profiles/open_profile.h"
#include "ui/profiles/profile_editor.h"
#include "ui/quick_switcher/open_switcher.h"
#include "ui/settings/notify_dialog.h"
#include "ui/shell/shell.h"

#include <QPointer>

namespace tarvolin {

ShellActions::ShellActions(Shell &shell) : m_shell(shell) {}

void ShellActions::openNotify(QWidget *context, const QString &name, const QString &targetId, bool inherits)
{
    m_tasks.start([&] { return tarvolin::openNotify(context, m_shell.workspace(), name, targetId, inherits); },
                  QStringLiteral("shell: notification settings"));
}

void ShellActions::openSwitcher(QWidget *context)
{
    m_switcherOpen.run(
        [this, context] {
            return tarvolin::openSwitcher(context, m_shell.workspace(), [shell = QPointer(&m_shell)] {
                if (shell)
                    shell->opened();
            });
        },
        QStringLiteral("shell: switcher"));
}

void ShellActions::openProfile(QWidget *context, QRect anchor, const QString &accountId)
{
    if (m_card)
        m_card->deleteLater();
    m_card = openProfileCard(context, anchor, m_shell.workspace(), accountId,
                             {.people = this, .voice = m_shell.voice()});
}

void ShellActions::openProfileEditor(QWidget *context)
{
    tarvolin::openProfileEditor(context, m_shell.workspace());
}

} // namespace tarvolin
