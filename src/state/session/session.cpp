/*
 * Turns server answers into the signed-in state: the token in Api, the account in m_me and the
 * stored copy of the token. verify(), signUp() and pollDiscord() reach signedIn(), which sets
 * these and emits changed(); deleteAccount(), signOut() and expired() reach endSession(), which
 * clears them through forget(). The session may be destroyed while a call waits, so a coroutine
 * that needs a member after a co_await holds a QPointer to it and checks that first.
 */
#include "state/session/session.h"

#include "api/api_error.h"
#include "api/failure_kind.h"
#include "api/json_body.h"
#include "api/ordered_json.h"
#include "api/routes.h"
#include "state/session/session_token_store.h"
#include "state/state_logging.h"

#include <QPointer>

#include <exception>
#include <utility>

namespace tarvolin {

namespace {

// The only device name the server is told.
const QString kDevice = QStringLiteral("Windows");

// How long a deleted account stays before it is gone for good: 30 days.
constexpr qint64 kDeletionDelaySeconds = 2'592'000;

} // namespace

Session::Session(Api &api, std::shared_ptr<SecureStore> store, std::chrono::milliseconds storeLimit,
                 QObject *parent)
    : QObject(parent), m_api(api), m_store(std::move(store)), m_storeLimit(storeLimit)
{
}

QCoro::Task<> Session::restore()
{
    QPointer self(this);
    // m_busy starts out true, so the first restore emits nothing here; only one begun after an
    // earlier restore ended has to announce the busy state.
    if (!m_busy) {
        m_busy = true;
        Q_EMIT changed();
    }
    bool refused = false;
    try {
        // Comes before GET /me, which needs the server picked. A throw here skips the store as
        // well and leaves the stored token untouched.
        co_await m_api.route();
        if (!self)
            co_return;
        const QHash<QString, QString> stored = co_await m_store->readAll();
        if (!self)
            co_return;
        const auto token = stored.constFind(kTokenKey);
        if (token != stored.cend()) {
            // Api needs the token before GET /me can carry it. If that call fails with anything
            // but a 401, the token stays in Api too, not just in the store.
            m_api.setToken(*token);
            const JsonValue answer = co_await m_api.get(routes::me());
            if (!self)
                co_return;
            m_me = Me::fromJson(answer);
        }
    } catch (const ApiError &error) {
        // Only noted here, because C++ allows no co_await inside a handler; forget() runs once the
        // handlers are left. A 401 sets the flag, while a 503 is logged and keeps the token.
        refused = error.status() == 401;
        if (!refused)
            qCWarning(lcSession) << "restore refused with status" << error.status() << error.error();
    } catch (const SecureStoreError &error) {
        qCWarning(lcSession).noquote() << "reading the stored sign-in failed:" << error.what();
    } catch (...) {
        // Offline: the token stays for another try.
        qCWarning(lcSession).noquote() << "restore failed:" << failureKind(std::current_exception());
    }
    if (!self)
        co_return;
    // A failed delete is held back until m_busy is cleared and changed() has gone out, so the
    // session does not stay busy because of it.
    std::exception_ptr failure;
    if (refused) {
        try {
            co_await forget();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
    }
    m_busy = false;
    Q_EMIT changed();
    // Reads a local only, so it does not depend on the session still existing after the slots of
    // changed() have run.
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<JsonValue> Session::sendCode(QString email)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("email"), email);
    const JsonBody json(body);
    const JsonValue answer = co_await m_api.post(routes::signInCode(), json);
    co_return answer;
}

QCoro::Task<Verified> Session::verify(QString email, QString code,
                                      std::optional<QString> discordTicket)
{
    QPointer self(this);
    OrderedJsonObject body;
    body.insert(QStringLiteral("email"), email)
        .insert(QStringLiteral("code"), code)
        .insert(QStringLiteral("device"), kDevice);
    // Without a ticket the key is left out of the body altogether, not sent as null.
    if (discordTicket)
        body.insert(QStringLiteral("discord_ticket"), *discordTicket);
    const JsonBody json(body);
    const JsonValue answer = co_await m_api.post(routes::signInVerify(), json);
    // A signup token wins over a token sent with it.
    const JsonValue signupToken = answer["signup_token"];
    if (signupToken.isText()) {
        Verified profile = NeedsProfile{.signupToken = signupToken.text()};
        co_return profile;
    }
    const QString token = answer["token"].text();
    Verified signedInResult = SignedIn{};
    if (!self)
        co_return signedInResult;   // nobody is left to sign in
    // No account is taken from this answer, so signedIn() fetches it with the new token.
    co_await signedIn(token, std::nullopt);
    co_return signedInResult;
}

QCoro::Task<> Session::signUp(QString signupToken, QDate birthDate, QString displayName,
                              QString username)
{
    QPointer self(this);
    OrderedJsonObject body;
    body.insert(QStringLiteral("signup_token"), signupToken)
        .insert(QStringLiteral("username"), username)
        .insert(QStringLiteral("display_name"), displayName)
        .insert(QStringLiteral("birth_date"), birthDate.toString(Qt::ISODate))
        .insert(QStringLiteral("device"), kDevice);
    const JsonBody json(body);
    const JsonValue answer = co_await m_api.post(routes::signUp(), json);
    const QString token = answer["token"].text();
    // The account comes with the answer here, which spares signedIn() the GET /me.
    std::optional<Me> account = Me::fromJson(answer["me"]);
    if (!self)
        co_return;
    co_await signedIn(token, std::move(account));
}

QCoro::Task<DiscordStart> Session::startDiscord()
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("device"), kDevice);
    const JsonBody json(body);
    const JsonValue answer = co_await m_api.post(routes::signInDiscord(), json);
    DiscordStart start = DiscordStart::fromJson(answer);
    co_return start;
}

QCoro::Task<std::optional<Verified>> Session::pollDiscord(QString state)
{
    QPointer self(this);
    const QString path = routes::discordState(state);
    const JsonValue answer = co_await m_api.get(path);
    std::optional<Verified> result;
    // Has to come first: an empty object has neither a token nor a link ticket, so it would fall
    // through to the last branch and be taken for a missing profile.
    if (discordPending(answer))
        co_return result;
    const JsonValue token = answer["token"];
    const JsonValue linkTicket = answer["link_ticket"];
    // The order decides: a token wins over a link ticket, and an answer with neither leads to the
    // profile step.
    if (token.isText()) {
        result = SignedIn{};
        if (!self)
            co_return result;   // nobody is left to sign in
        co_await signedIn(token.text(), std::nullopt);
    } else if (linkTicket.isText()) {
        result = LinkDiscord{.email = answer["email"].textOr(QString()),
                             .linkTicket = linkTicket.text()};
    } else {
        result = NeedsProfile{.signupToken = answer["signup_token"].text(),
                              .name = answer["name"].textOr(QString()),
                              .username = answer["username"].textOr(QString()),
                              .email = answer["email"].textOr(QString())};
    }
    co_return result;
}

QCoro::Task<bool> Session::usernameFree(QString name)
{
    const QString path = routes::username(name);
    const JsonValue answer = co_await m_api.get(path);
    co_return answer["available"].flag();
}

QCoro::Task<> Session::deleteAccount(QString code)
{
    QPointer self(this);
    OrderedJsonObject body;
    body.insert(QStringLiteral("code"), code);
    const JsonBody json(body);
    co_await m_api.post(routes::deletion(), json);
    if (!self)
        co_return;
    // Reached only when the server accepted the code; a refusal throws above and leaves the
    // session signed in. The time is counted from this machine's clock, 2,592,000 / 86,400 = 30
    // days ahead. It is set before endSession() so that slots of changed() already see it, and
    // forget() does not clear it.
    m_deletesOn = QDateTime::currentDateTime().addSecs(kDeletionDelaySeconds);
    co_await endSession();
}

QCoro::Task<> Session::signOut()
{
    QPointer self(this);
    try {
        // Must go out before endSession(), which drops the token from Api.
        co_await m_api.post(routes::signOut());
    } catch (...) {
        // The local session ends whatever the server says.
        qCInfo(lcSession).noquote() << "sign-out call failed:" << failureKind(std::current_exception());
    }
    if (!self)
        co_return;
    co_await endSession();
}

QCoro::Task<> Session::expired()
{
    co_await endSession();
}

QCoro::Task<> Session::signedIn(QString token, std::optional<Me> account)
{
    QPointer self(this);
    if (!account) {
        const std::optional<QString> previous = m_api.token();
        // GET /me must carry the new token; it is taken back if the sign-in does not complete.
        m_api.setToken(token);
        try {
            const JsonValue answer = co_await m_api.get(routes::me());
            account = Me::fromJson(answer);
        } catch (...) {
            // Puts the old token back only if Api still holds the one set above. If expired()
            // cleared it during the wait, for example, restoring the previous token would undo
            // that.
            if (self && m_api.token() == token)
                m_api.setToken(previous);
            throw;
        }
        if (!self)
            co_return;
    }
    // For an account passed in, this is where Api first gets the token; after a fetch it sets the
    // same one again.
    m_api.setToken(token);
    // The server has signed the account in and spent the code: a store that refuses the token
    // or does not answer in time (a keyring prompt cancelled or never shown, no keyring at all)
    // only costs the next run its sign-in.
    const bool remembered = co_await storeToken(m_store, kTokenKey, token, m_storeLimit);
    // A refused or late write arrives as false, not as an exception, so the account is still taken
    // below.
    if (!remembered)
        qCWarning(lcSession) << "the sign-in is kept for this run only";
    if (!self)
        co_return;
    // Set only after the wait for the store: until then, up to 4000 ms by default, Api already
    // carries the new token while me() still gives the earlier account.
    m_me = std::move(account);
    m_deletesOn.reset();
    Q_EMIT changed();
    if (!remembered)
        Q_EMIT notRemembered();
}

QCoro::Task<> Session::forget()
{
    // Memory is cleared before the store is asked, so a delete that fails or takes long still
    // leaves no token or account here.
    m_api.setToken(std::nullopt);
    m_me.reset();
    co_await m_store->remove(kTokenKey);
}

QCoro::Task<> Session::endSession()
{
    QPointer self(this);
    // As in restore(), the failure waits until changed() is out, so listeners learn of the
    // sign-out even when the stored token could not be deleted.
    std::exception_ptr failure;
    try {
        co_await forget();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    Q_EMIT changed();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tarvolin
