// What the Steam and Twitch links share: a link attempt opened on the backend, its sign-in page
// handed to the browser, its poll every two seconds until the account is verified or the attempt
// ends, its confirmation, its cancel and the delete of an open attempt when the owner goes.
#pragma once

#include "api/api.h"
#include "api/api_error.h"
#include "api/json_body.h"
#include "api/task_scope.h"
#include "api/json_value.h"
#include "state/games/game_clock.h"
#include "state/games/sign_in_address.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace tarvolin {

class Api;

enum class SteamStep { Idle, Waiting, Confirm };
enum class SteamOutcome { Cancelled, Expired, Failed, Taken };
using LinkStep = SteamStep;
using LinkOutcome = SteamOutcome;

// Opens an address in the external browser; the outcome is not waited for.
using BrowserOpener = std::function<void(const QUrl &)>;

class AccountLinking : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kPollEvery{2};
    static constexpr std::chrono::seconds kAttemptLasts{300};

    ~AccountLinking() override;

    SteamStep step() const { return m_step; }
    std::optional<SteamOutcome> outcome() const { return m_outcome; }
    bool busy() const { return m_busy; }
    bool attemptOpen() const { return !m_attempt.isEmpty(); }
    // The account found by the attempt, while the step is confirm.
    const std::optional<QString> &displayName() const { return m_foundName; }
    const std::optional<QString> &avatarUrl() const { return m_foundPicture; }

    // Opens an attempt, hands its sign-in page to the opener and polls it until the account is
    // verified (step confirm) or the attempt ends with an outcome. A poll that gets no answer is
    // tried again until the deadline. A sign-in page the app does not open (see SignInHosts) ends
    // the attempt as failed; a failed open throws.
    [[nodiscard]] QCoro::Task<> start();
    // Ends the open attempt at once and deletes it on the backend; a refusal is ignored and
    // nothing is thrown.
    [[nodiscard]] QCoro::Task<> cancel();
    // Stops everything without waiting: an open attempt is deleted on the backend, and no
    // notification follows.
    void dispose();
    bool isDisposed() const { return m_disposed; }

Q_SIGNALS:
    // Any member changed.
    void changed();

protected:
    // `idField` names the found account's id in the verified answer.
    AccountLinking(Api &api, QString service, QString idField, BrowserOpener opener, SignInHosts hosts,
                   GameClock &clock, QObject *parent);

    Api &api() const { return m_api; }
    GameClock &clock() const { return m_clock; }
    const QString &service() const { return m_service; }
    void notify();
    void setBusy(bool busy);

    // The confirm POST of the open attempt with `body`; `take` reads the answer. True when linked;
    // false when no attempt was open, the linker went, or the server refused (the attempt then
    // ends with the refusal's outcome). Other failures are thrown after busy is cleared.
    QCoro::Task<bool> confirmAttempt(JsonBody body, std::function<void(const JsonValue &)> take);
    // Forgets the attempt and what it found, and notifies.
    void endAttempt(std::optional<SteamOutcome> outcome);

    // The id of the account found by the attempt.
    const std::optional<QString> &foundId() const { return m_foundId; }
    // The DELETE of the link with `headers`, busy while it runs; `unlinked` puts the link's record
    // in place once it is removed, `refused` sees a refusal before it is thrown.
    QCoro::Task<> removeLink(Api::Headers headers, std::function<void()> unlinked,
                             std::function<void(const ApiError &)> refused = {});

    // Owned work that nobody awaits (reloads, a sync after confirming); ends with dispose.
    TaskScope &tasks() { return m_tasks; }
    // A request the linker no longer waits for, its failure ignored.
    static void sendQuietly(Api &api, QByteArray method, QString path, Api::Headers headers = {});

private:
    Api::Headers secretHeader() const;
    void holdFound(const JsonValue &answer);
    // Still alive, not disposed, and `serial` is the attempt held.
    bool holds(const QPointer<AccountLinking> &self, quint64 serial) const;

    Api &m_api;
    QString m_service;
    QString m_idField;
    BrowserOpener m_opener;
    SignInHosts m_hosts;
    GameClock &m_clock;
    SteamStep m_step = SteamStep::Idle;
    std::optional<SteamOutcome> m_outcome;
    bool m_busy = false;
    bool m_disposed = false;
    QString m_attempt;   // the open attempt's id, empty when none is open
    QString m_secret;    // its poll secret: memory only, never logged
    std::optional<QString> m_foundId;
    std::optional<QString> m_foundName;
    std::optional<QString> m_foundPicture;
    quint64 m_serial = 0;   // counts attempts, so that an older poll knows it is superseded
    quint64 m_opening = 0;  // the attempt whose opening request is in flight, which keeps busy
    TaskScope m_tasks;      // last, so its tasks are cancelled first
};

} // namespace tarvolin
