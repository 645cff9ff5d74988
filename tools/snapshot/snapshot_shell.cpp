/*
 * Signs in before making the shell over that account's session, then holds the constructor until
 * the workspace has loaded or the wait gives up with a warning.
 */
#include "snapshot_shell.h"

#include <QVBoxLayout>

namespace tarvolin {

ShellScreen::ShellScreen(ShellSeams seams, FloatingCards floating)
    : m_account(floating)
{
    m_account.signInAsDemo();
    m_shell = std::make_unique<Shell>(m_account.session(), m_account.preferences(), std::move(seams), this);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_shell.get());
    SnapshotAccount::waitFor([&] { return m_shell->workspace().loaded(); }, "READY");
}

} // namespace tarvolin
