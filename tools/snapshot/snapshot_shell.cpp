#include "snapshot_shell.h"

ShellScreen::ShellScreen(ShellSeams seams)
{
    detach(m_preferences.load(), QStringLiteral("snapshot: preferences"));
    detach(m_session.restore(), QStringLiteral("snapshot: restore"));
    waitFor([&] { return !m_session.busy(); }, "the restore");
    detach(m_session.sendCode(QStringLiteral("demo@example.com")), QStringLiteral("snapshot: code"));
    waitFor([&] { return !m_code.isEmpty(); }, "the mailed code");
    detach(m_session.verify(QStringLiteral("demo@example.com"), m_code),
           QStringLiteral("snapshot: verify"));
    waitFor([&] { return m_session.me().has_value(); }, "the sign-in");

    m_shell = std::make_unique<Shell>(m_session, m_preferences, std::move(seams), this);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_shell.get());
    waitFor([&] { return m_shell->workspace().loaded(); }, "READY");
}

void ShellScreen::waitFor(const std::function<bool()> &done, const char *what)
{
    if (!SnapshotScene::settle(done))
        qWarning("snapshot: the shell never reached %s", what);
}
