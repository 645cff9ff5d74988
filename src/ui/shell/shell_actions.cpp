#include "ui/shell/shell_actions.h"

#include "ui/quick_switcher/open_switcher.h"
#include "ui/server_settings/server_settings.h"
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

void ShellActions::openServerSettings(QWidget *context, const QString &guildId)
{
    tarvolin::openServerSettings(context->window(), m_shell.workspace(), {*this, *this, *this}, guildId);
}

} // namespace tarvolin
