// The signed-in state of the app and the owner of the account's token, which Api holds for every
// request and the secure store keeps between runs. Restores the session at start and performs the
// sign-in, sign-up, sign-out and account-deletion calls; changed() fires after every change.
#pragma once

#include "api/api.h"
#include "api/json_value.h"
#include "api/models/me.h"
#include "state/session/discord_link.h"
#include "platform/secure_store.h"
#include "state/session/verified.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace tarvolin {

class Session : public QObject
{
    Q_OBJECT

public:
    // The key of the token in the secure store.
    static inline const QString kTokenKey = QStringLiteral("tarvolin.session");

    // How long a sign-in waits for the store to keep its token.
    static constexpr std::chrono::milliseconds kStoreLimit{4000};

    // `store` is shared with Preferences. A sign-in whose token the store has not kept within
    // `storeLimit` goes on for this run only.
    Session(Api &api, std::shared_ptr<SecureStore> store,
            std::chrono::milliseconds storeLimit = kStoreLimit, QObject *parent = nullptr);

    // The REST client, which holds the session's token.
    Api &api() const { return m_api; }
    const std::optional<Me> &me() const { return m_me; }
    // A restore is running; true from the start until the first restore ends.
    bool busy() const { return m_busy; }
    // When the account deleted in this run will be gone; cleared by the next sign-in.
    const std::optional<QDateTime> &deletesOn() const { return m_deletesOn; }

    // Picks the server, then signs in with the stored token. Only a refusal with status 401
    // forgets the token; any other failure keeps it (the offline view). Fails only when the
    // store cannot delete a refused token, and ends not busy even then.
    QCoro::Task<> restore();

    // The calls below pass their failures on; a failed sign-in leaves the session as it was.
    QCoro::Task<JsonValue> sendCode(QString email);
    // `discordTicket` links a Discord account to the e-mail's account.
    QCoro::Task<Verified> verify(QString email, QString code,
                                 std::optional<QString> discordTicket = std::nullopt);
    QCoro::Task<> signUp(QString signupToken, QDate birthDate, QString displayName,
                         QString username);
    QCoro::Task<DiscordStart> startDiscord();
    // None while the browser side is still pending.
    QCoro::Task<std::optional<Verified>> pollDiscord(QString state);
    QCoro::Task<bool> usernameFree(QString name);
    QCoro::Task<> deleteAccount(QString code);

    // These end the session even when the store cannot delete the token (that failure then
    // passes on, after changed()). The server's answer to signing out does not matter.
    QCoro::Task<> signOut();
    // The server ended the session.
    QCoro::Task<> expired();

Q_SIGNALS:
    void changed();
    // After changed(): the account is signed in for this run, but the secure store refused its
    // token or did not keep it in time, so the next run may start signed out.
    void notRemembered();

private:
    // Takes `token` once the account is known (fetched with the token when not given), then
    // stores it; a store that refuses or does not answer in time keeps the session for this run
    // (notRemembered()).
    QCoro::Task<> signedIn(QString token, std::optional<Me> account);
    // Drops token and account here and in Api, then deletes the stored token; does not notify.
    QCoro::Task<> forget();
    QCoro::Task<> endSession();

    Api &m_api;
    std::shared_ptr<SecureStore> m_store;
    std::chrono::milliseconds m_storeLimit;
    std::optional<Me> m_me;
    bool m_busy = true;
    std::optional<QDateTime> m_deletesOn;
};

} // namespace tarvolin
