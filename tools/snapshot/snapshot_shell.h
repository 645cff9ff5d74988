// The main window over the dev server's demo account, signed in the way a user signs in, for
// the screens that show the shell or a part of it.
#pragma once

#include "snapshot_scene.h"

#include "dev_server.h"

#include "api/api.h"
#include "api/detach.h"
#include "platform/memory_secure_store.h"
#include "state/preferences.h"
#include "state/session.h"
#include "state/workspace.h"
#include "ui/shell/shell.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVBoxLayout>

// The dev server, a session signed in to it and the shell, which lives shortest.
class ShellScreen : public QWidget
{
public:
    explicit ShellScreen(ShellSeams seams = ShellSeams{.push = nullptr});

    Shell &shell() { return *m_shell; }

private:
    static void waitFor(const std::function<bool()> &done, const char *what);

    DevServer m_server{0, [this](const QString &line) {
        static const QRegularExpression code(QStringLiteral("^code for .*: (\\d+)$"));
        if (const QRegularExpressionMatch match = code.match(line); match.hasMatch())
            m_code = match.captured(1);
    }};
    QString m_code;
    Api m_api{m_server.baseUrl(), m_server.baseUrl()};
    std::shared_ptr<MemorySecureStore> m_secrets = std::make_shared<MemorySecureStore>();
    QTemporaryDir m_folder;
    Preferences m_preferences{m_secrets, m_folder.path()};
    Session m_session{m_api, m_secrets};
    std::unique_ptr<Shell> m_shell;
};
