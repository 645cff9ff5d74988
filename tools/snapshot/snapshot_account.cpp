/*
 * Each method starts a session call detached, then runs the event loop until the state that call
 * should change has changed, so callers can treat it as a blocking step. A wait that runs out of
 * time logs a warning and the next step still runs.
 */
#include "snapshot_account.h"

#include "snapshot_scene.h"

#include "api/detach.h"

namespace tarvolin {

SnapshotAccount::SnapshotAccount(FloatingCards floating)
{
    detach(m_preferences.load(), QStringLiteral("snapshot: preferences"));
    detach(m_session.restore(), QStringLiteral("snapshot: restore"));
    waitFor([&] { return !m_session.busy(); }, "the restore");
    if (floating == FloatingCards::Hidden) {
        m_preferences.setOfferPopup(false);
        m_preferences.setAskRating(false);
    }
}

void SnapshotAccount::sendCode(const QString &email)
{
    // The new code arrives through the dev server's line callback; an old one left here would end
    // the wait below at once.
    m_code.clear();
    detach(m_session.sendCode(email), QStringLiteral("snapshot: code"));
    waitFor([&] { return !m_code.isEmpty(); }, "the mailed code");
}

void SnapshotAccount::signInAsDemo()
{
    const QString email = QStringLiteral("demo@example.com");
    sendCode(email);
    detach(m_session.verify(email, m_code), QStringLiteral("snapshot: verify"));
    waitFor([&] { return m_session.me().has_value(); }, "the sign-in");
}

void SnapshotAccount::waitFor(const std::function<bool()> &done, const char *what)
{
    if (!SnapshotScene::settle(done))
        qWarning("snapshot: the screen never reached %s", what);
}

} // namespace tarvolin
