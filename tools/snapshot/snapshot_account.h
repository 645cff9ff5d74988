// An account on the dev server for the screens that need one: the server, the session, its
// preferences and secrets, signed in the way a user signs in. Whoever holds it declares it before
// the shell or store made over it, so that those go first.
#pragma once

#include "dev_server.h"

#include "api/api.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/session/session.h"

#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace tarvolin {

// The partner cards that float over the app (the team offer, the question after a played game)
// cover what most screens show: only their own scenes show them.
enum class FloatingCards { Hidden, Shown };

class SnapshotAccount
{
public:
    // Loads the preferences and restores the (empty) session.
    explicit SnapshotAccount(FloatingCards floating = FloatingCards::Hidden);

    // Asks for a code for `email` and waits until the dev server has mailed it.
    void sendCode(const QString &email);
    // Signs in to the demo account.
    void signInAsDemo();

    Api &api() { return m_api; }
    Preferences &preferences() { return m_preferences; }
    Session &session() { return m_session; }
    const QString &code() const { return m_code; }

    // Lets the event loop run until `done`, warning when it never is.
    static void waitFor(const std::function<bool()> &done, const char *what);

private:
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
};

} // namespace tarvolin
