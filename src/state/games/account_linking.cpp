/*
 * Links an outside account through a sign-in in the browser. start() opens an attempt on the
 * backend, hands its page to the opener and polls until the attempt is verified, refused or out of
 * time; confirmAttempt() then completes a verified one. Both hold the attempt's id and secret in
 * members, which endAttempt() clears. Because the object can be cancelled, restarted or destroyed
 * during a wait, the coroutines compare a serial number or a guarded pointer before they touch its
 * state again.
 */
#include "state/games/account_linking.h"

#include "api/api_error.h"
#include "api/detach.h"
#include "api/errors.h"
#include "api/routes.h"
#include "api/task_token.h"
#include "state/games/game_reading.h"
#include "state/games/games_logging.h"

#include <utility>

namespace tarvolin {

namespace {

const QString kSecretHeader = QStringLiteral("X-Link-Secret");

// A refusal that polling again cannot change; anything else (no answer, a server failure, a
// pause asked for) may pass while the user is still signing in.
bool isFinal(const ApiError &refusal)
{
    // For example, 404 is final, while 408, 429 and 503 let the polling go on.
    const int status = refusal.status();
    return status < 500 && status != 408 && status != 429;
}

std::optional<QDateTime> readDate(const JsonValue &value)
{
    return value.isText() ? game_reading::date(value) : std::nullopt;
}

std::optional<QString> optionalText(const JsonValue &value)
{
    return value.isText() ? std::optional(value.text()) : std::nullopt;
}

// A status that is not text becomes an empty string, which ends the polling as Expired, since it
// is not "pending".
QString statusOf(const JsonValue &answer)
{
    const JsonValue status = answer["status"];
    return status.isText() ? status.text() : QString();
}

// The texts and headers are taken by value because the coroutine outlives the call that started
// it; `api` is a reference and has to outlive the request.
QCoro::Task<> sendIgnoring(Api &api, QByteArray method, QString path, Api::Headers headers)
{
    try {
        Api::RequestOptions options;
        options.headers = std::move(headers);
        co_await api.request(std::move(method), std::move(path), std::move(options));
    } catch (...) {
    }
}

} // namespace

AccountLinking::AccountLinking(Api &api, QString service, QString idField, BrowserOpener opener,
                               SignInHosts hosts, GameClock &clock, QObject *parent)
    : QObject(parent), m_api(api), m_service(std::move(service)), m_idField(std::move(idField)),
      m_opener(std::move(opener)),
      m_hosts(std::move(hosts)), m_clock(clock)
{
}

AccountLinking::~AccountLinking()
{
    dispose();
}

void AccountLinking::notify()
{
    if (!m_disposed)
        Q_EMIT changed();
}

void AccountLinking::setBusy(bool busy)
{
    m_busy = busy;
    notify();
}

Api::Headers AccountLinking::secretHeader() const
{
    return {{kSecretHeader, m_secret}};
}

// True while the object lives, is not disposed, and no later start() or cancel() has raised the
// serial. If start() took 1 and cancel() made it 2, the first run fails this test and stops.
bool AccountLinking::holds(const QPointer<AccountLinking> &self, quint64 serial) const
{
    return self && !m_disposed && m_serial == serial;
}

// Neither waits nor reports a failure. The Api is a parameter so that start() can still end an
// attempt after this object is gone.
void AccountLinking::sendQuietly(Api &api, QByteArray method, QString path, Api::Headers headers)
{
    detach(unowned([&] { return sendIgnoring(api, std::move(method), std::move(path), std::move(headers)); }),
           QStringLiteral("games: link request"));
}

void AccountLinking::holdFound(const JsonValue &answer)
{
    m_foundId = optionalText(answer[m_idField.toStdString()]);
    m_foundName = optionalText(answer["display_name"]);
    m_foundPicture = optionalText(answer["avatar_url"]);
}

// Forgets the attempt and returns to Idle; no outcome means there is nothing to report, as after a
// cancel or a success. Callers build the path and secretHeader() first, since both are lost here.
// Busy and the serial are left to the caller.
void AccountLinking::endAttempt(std::optional<SteamOutcome> outcome)
{
    m_attempt.clear();
    m_secret.clear();
    m_foundId.reset();
    m_foundName.reset();
    m_foundPicture.reset();
    m_step = SteamStep::Idle;
    m_outcome = outcome;
    notify();
}

QCoro::Task<> AccountLinking::start()
{
    QPointer<AccountLinking> self(this);
    // Held as locals, since the code after a wait may run when this object no longer exists.
    Api &api = m_api;
    GameClock &clock = m_clock;
    const QString service = m_service;
    const quint64 serial = ++m_serial;
    // Marks which run owns the busy flag while opening. After start() as 1 and cancel() as 2, this
    // is still 1, so the first run clears busy itself; after another start() as 3, it leaves the
    // flag to that one.
    m_opening = serial;
    m_busy = true;
    m_outcome.reset();
    notify();

    QString attempt;
    QString secret;
    QUrl address;
    std::optional<QDateTime> expiresAt;
    try {
        const JsonValue answer = co_await api.post(routes::linkAttempts(service));
        attempt = answer["attempt"].text();
        secret = answer["poll_secret"].text();
        // Strict parsing makes a malformed address invalid instead of repairing it.
        address = QUrl(answer["authorize_url"].text(), QUrl::StrictMode);
        expiresAt = readDate(answer["expires_at"]);
        // An empty m_attempt means that no attempt is open, so an empty id could not be cancelled
        // or confirmed.
        if (attempt.isEmpty())
            answer["attempt"].fail("an empty attempt id");
    } catch (...) {
        if (holds(self, serial)) {
            m_opening = 0;
            m_busy = false;
            endAttempt(std::nullopt);
        } else if (self && !m_disposed && m_opening == serial) {
            m_opening = 0;
            setBusy(false);
        }
        throw;
    }
    if (!holds(self, serial)) {
        // Cancelled, started again or gone while the attempt was being opened.
        sendQuietly(api, "DELETE", routes::linkAttempt(service, attempt), {{kSecretHeader, secret}});
        if (self && !m_disposed && m_opening == serial) {
            m_opening = 0;
            setBusy(false);
        }
        co_return;
    }
    m_opening = 0;
    m_attempt = attempt;
    m_secret = secret;
    m_busy = false;
    if (!m_hosts.accepts(address)) {
        qCWarning(lcGames).noquote() << service << "link: the sign-in page on" << address.host()
                                     << "is not one the app opens";
        // Has to come before endAttempt(), which clears the secret that the header carries.
        sendQuietly(api, "DELETE", routes::linkAttempt(service, attempt), secretHeader());
        endAttempt(SteamOutcome::Failed);
        co_return;
    }
    m_step = SteamStep::Waiting;
    notify();
    if (m_opener)
        m_opener(address);

    const QDateTime deadline = expiresAt ? *expiresAt : clock.now().addSecs(kAttemptLasts.count());
    QString status;
    while (true) {
        // Checked on both sides of the wait, as a cancel may come from a listener or the opener as
        // well as during the wait.
        if (!holds(self, serial))
            co_return;
        co_await clock.waitUntil(clock.now().addSecs(kPollEvery.count()));
        if (!holds(self, serial))
            co_return;
        try {
            Api::RequestOptions options;
            options.headers = secretHeader();
            const JsonValue answer = co_await api.request("GET", routes::linkAttempt(service, attempt), std::move(options));
            if (!holds(self, serial))
                co_return;
            status = statusOf(answer);
            if (status == u"verified") {
                holdFound(answer);
                // The id and secret stay in place, because confirmAttempt() needs them.
                m_step = SteamStep::Confirm;
                notify();
                co_return;
            }
        } catch (const Cancelled &) {
            // Passed on first; the last handler would take it for "pending" and keep polling.
            throw;
        } catch (const ApiError &refusal) {
            if (!holds(self, serial))
                co_return;
            if (isFinal(refusal)) {
                status = QStringLiteral("failed");
                break;
            }
            status = QStringLiteral("pending");
        } catch (...) {
            if (!holds(self, serial))
                co_return;
            status = QStringLiteral("pending");
        }
        // The deadline is tested after the answer, so at least one poll is made. Still "pending"
        // by then, or an unknown status, ends as Expired.
        if (status != u"pending" || clock.now() >= deadline)
            break;
    }
    if (status == u"cancelled")
        endAttempt(SteamOutcome::Cancelled);
    else if (status == u"failed")
        endAttempt(SteamOutcome::Failed);
    else
        endAttempt(SteamOutcome::Expired);
}

QCoro::Task<> AccountLinking::cancel()
{
    // Path and header are taken before endAttempt() wipes them, and the raised serial stops a
    // running poll. No member is used after the request's wait.
    const QString path = m_attempt.isEmpty() ? QString() : routes::linkAttempt(m_service, m_attempt);
    Api::RequestOptions options;
    options.headers = secretHeader();
    ++m_serial;
    endAttempt(std::nullopt);
    if (path.isEmpty())
        co_return;
    try {
        co_await m_api.request("DELETE", path, std::move(options));
    } catch (...) {
        // The attempt ends on the backend by its deadline anyway; cancelling stays quiet.
    }
}

// Also run by the destructor, so a second call does nothing. The flag is set first, which silences
// notify() and makes holds() fail for runs still waiting.
void AccountLinking::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_tasks.cancelAll();
    if (!m_attempt.isEmpty())
        sendQuietly(m_api, "DELETE", routes::linkAttempt(m_service, m_attempt), secretHeader());
}

// Gives true only when the backend accepted and `take` has handled the answer; with no open
// attempt it gives false without a request.
QCoro::Task<bool> AccountLinking::confirmAttempt(JsonBody body, std::function<void(const JsonValue &)> take)
{
    if (m_attempt.isEmpty())
        co_return false;
    QPointer<AccountLinking> self(this);
    const quint64 serial = m_serial;
    setBusy(true);
    JsonValue answer;
    try {
        Api::RequestOptions options;
        options.body = std::move(body);
        options.headers = secretHeader();
        answer = co_await m_api.request("POST", routes::linkConfirm(m_service, m_attempt), std::move(options));
    } catch (const ApiError &refusal) {
        if (!self)
            co_return false;
        // Set directly, because both ways below notify the listeners once anyway.
        m_busy = false;
        if (m_serial != serial) {
            notify();
            co_return false;
        }
        // The codes begin with the service's name: for "steam", "steam_taken" gives Taken. Any
        // other refusal ends the attempt as Failed, without asking isFinal().
        const QString code = refusal.error();
        if (code == m_service + QStringLiteral("_taken"))
            endAttempt(SteamOutcome::Taken);
        else if (code == m_service + QStringLiteral("_expired"))
            endAttempt(SteamOutcome::Expired);
        else
            endAttempt(SteamOutcome::Failed);
        co_return false;
    } catch (...) {
        if (self)
            setBusy(false);
        throw;
    }
    if (!self)
        co_return false;
    try {
        // Runs even if the attempt was cancelled meanwhile, since the backend has accepted the
        // link. If it throws, the attempt is kept.
        take(answer);
    } catch (...) {
        setBusy(false);
        throw;
    }
    // A newer attempt must not be wiped by the end of this one.
    if (m_serial == serial)
        endAttempt(std::nullopt);
    setBusy(false);
    co_return true;
}

// `unlinked` runs only after the backend has removed the link and must be set; `refused` may be
// empty. Failures reach the caller too, once busy is cleared.
QCoro::Task<> AccountLinking::removeLink(Api::Headers headers, std::function<void()> unlinked,
                                         std::function<void(const ApiError &)> refused)
{
    QPointer<AccountLinking> self(this);
    setBusy(true);
    Api::RequestOptions options;
    options.headers = std::move(headers);
    try {
        co_await m_api.request(QByteArrayLiteral("DELETE"), routes::linkedAccount(m_service), std::move(options));
    } catch (const ApiError &refusal) {
        if (self) {
            if (refused)
                refused(refusal);
            setBusy(false);
        }
        throw;
    } catch (...) {
        if (self)
            setBusy(false);
        throw;
    }
    if (!self)
        co_return;
    unlinked();
    setBusy(false);
}

} // namespace tarvolin
