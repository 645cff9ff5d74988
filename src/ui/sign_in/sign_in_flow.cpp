/*
 * Holds the sign-in's state and runs its requests as coroutines on Session. Mailing a code,
 * checking it and signing up all go through run(), which sets m_busy, drops the old error, and
 * turns whatever the action throws into m_error; the actions themselves just throw or move m_step.
 * Views listen to changed() and read the getters again. The username lookup runs beside this after
 * a pause in typing and leaves m_busy alone. Since the flow may be destroyed while a coroutine is
 * suspended, each checks a QPointer before touching members again.
 */
#include "ui/sign_in/sign_in_flow.h"

#include "api/api_error.h"
#include "api/detach.h"
#include "api/errors.h"
#include "l10n/l10n.h"
#include "state/session/session.h"
#include "ui/common/explain.h"
#include "ui/common/ui_logging.h"
#include "ui/sign_in/date_mask.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace tarvolin {

namespace {

bool validUsername(const QString &name)
{
    // Two to 32 lowercase letters, digits, dots or underscores: "ab" and "a.b_1" pass, "a" and
    // "Ann" do not. Callers trim the name first.
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9._]{2,32}$"));
    return pattern.match(name).hasMatch();
}

} // namespace

SignInFlow::SignInFlow(Session &session, SignInSettings settings, QObject *parent)
    : QObject(parent), m_session(session), m_settings(std::move(settings)),
      m_cooldownTimer(new QTimer(this)), m_usernameTimer(new QTimer(this))
{
    connect(m_cooldownTimer, &QTimer::timeout, this, &SignInFlow::tick);
    m_usernameTimer->setSingleShot(true);
    // The name is read when the timer fires, so the lookup uses the text as it stands after the
    // pause.
    connect(m_usernameTimer, &QTimer::timeout, this, [this] {
        m_tasks.start([&] { return checkUsername(m_username.trimmed()); },
                      QStringLiteral("sign-in: username check"));
    });
}

void SignInFlow::setEmail(const QString &text)
{
    m_email = text;
}

void SignInFlow::setCode(const QString &text)
{
    m_code = text;
    // Only a length of exactly kCodeLength sends the code; any other length waits for a call to
    // verify().
    if (m_code.size() == kCodeLength)
        verify();
}

void SignInFlow::setUsername(const QString &text)
{
    m_username = text;
    usernameChanged(text);
}

void SignInFlow::setDisplayName(const QString &text)
{
    m_displayName = text;
}

void SignInFlow::setBirthDate(const QString &text)
{
    m_birthDate = text;
}

void SignInFlow::sendCode()
{
    m_tasks.start([&] { return run(&SignInFlow::mailCode, QStringLiteral("code request")); },
                  QStringLiteral("sign-in: code request"));
}

void SignInFlow::verify()
{
    detach(run(&SignInFlow::checkCode, QStringLiteral("code check")),
           QStringLiteral("sign-in: code check"));
}

void SignInFlow::signUp()
{
    detach(run(&SignInFlow::createAccount, QStringLiteral("sign-up")),
           QStringLiteral("sign-in: sign-up"));
}

void SignInFlow::useAnotherEmail()
{
    if (m_busy)
        return;
    m_step = Step::Email;
    // checkCode() sends the ticket along with the code, so one left over would be attached to a
    // different address. It also selects the page's subtitle.
    m_linkTicket.reset();
    Q_EMIT changed();
}

QCoro::Task<> SignInFlow::run(Action action, QString what)
{
    // No co_await lies between this test and setting m_busy, so of two calls in a row the second
    // returns here.
    if (m_busy)
        co_return;
    QPointer self(this);
    m_busy = true;
    m_error.reset();
    Q_EMIT changed();
    std::exception_ptr failure;
    try {
        co_await (this->*action)();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        qCWarning(lcSignIn).noquote() << what << "failed:" << failureKind(failure);
        m_error = explain(L10n::of(), failure);
    }
    m_busy = false;
    Q_EMIT changed();
}

QCoro::Task<> SignInFlow::mailCode()
{
    const QString email = m_email.trimmed();
    // A minimal check that saves a request: "ann" is refused here, while "a@" goes on to
    // sendCode().
    if (!email.contains(u'@'))
        throw ValidationError("bad_email");
    QPointer self(this);
    co_await m_session.sendCode(email);
    if (!self)
        co_return;
    m_code.clear();
    startCooldown();
    // The step moves only after the mail request has succeeded; a failure leaves the user on the
    // same step. run() then announces the emptied code, the cooldown and the step with one
    // changed().
    m_step = Step::Code;
}

QCoro::Task<> SignInFlow::checkCode()
{
    QPointer self(this);
    const Verified result = co_await m_session.verify(m_email.trimmed(), m_code.trimmed(),
                                                       m_linkTicket);
    if (!self)
        co_return;
    // Only a new account moves to another step here; other results leave the step as it is.
    if (const auto *profile = std::get_if<NeedsProfile>(&result)) {
        m_signupToken = profile->signupToken;
        m_step = Step::Profile;
    }
}

QCoro::Task<> SignInFlow::createAccount()
{
    // A date that cannot be parsed stops the sign-up before any request is made.
    const std::optional<QDate> birthDate = parseDate(m_birthDate);
    if (!birthDate)
        throw ValidationError("bad_birth_date");
    QPointer self(this);
    try {
        co_await m_session.signUp(m_signupToken.value_or(QString()), *birthDate,
                                  m_displayName.trimmed(), m_username.trimmed());
    } catch (const ApiError &error) {
        // A stale sign-up needs a fresh code; the sentence then shows on the e-mail step.
        if (self && error.code() == ErrorCode::SignupExpired)
            m_step = Step::Email;
        // Rethrown so that run() still produces the error sentence; this handler only picks the
        // step.
        throw;
    }
}

void SignInFlow::startCooldown()
{
    m_cooldownTimer->stop();
    // The count is in ticks: 60 of them last a minute only if cooldownTick is one second. Starting
    // again during a countdown goes back to the full 60.
    m_cooldown = kCooldownSeconds;
    m_cooldownTimer->start(m_settings.cooldownTick);
}

void SignInFlow::tick()
{
    --m_cooldown;
    // The first tick leaves 59 and the sixtieth reaches 0 and stops the timer. Each tick emits
    // changed(), so a displayed countdown can follow.
    if (m_cooldown <= 0) {
        m_cooldown = 0;
        m_cooldownTimer->stop();
    }
    Q_EMIT changed();
}

void SignInFlow::usernameChanged(const QString &text)
{
    // Every edit cancels the pending lookup and the old verdict, so a name is looked up only if it
    // stands unchanged for usernameDelay.
    m_usernameTimer->stop();
    m_usernameNote = UsernameNote::None;
    const QString name = text.trimmed();
    if (!name.isEmpty()) {
        if (validUsername(name))
            m_usernameTimer->start(m_settings.usernameDelay);
        else
            m_usernameNote = UsernameNote::BadFormat;
    }
    Q_EMIT changed();
}

// `name` is taken by value because the field can change during the wait: if "ann" was asked about
// and the field now holds "anna", the answer is dropped.
QCoro::Task<> SignInFlow::checkUsername(QString name)
{
    QPointer self(this);
    bool free = false;
    try {
        free = co_await m_session.usernameFree(name);
    } catch (...) {
        // No verdict: the sign-up call decides.
        co_return;
    }
    // An answer for a name the field no longer holds is stale.
    if (!self || m_username.trimmed() != name)
        co_return;
    m_usernameNote = free ? UsernameNote::Free : UsernameNote::Taken;
    Q_EMIT changed();
}

} // namespace tarvolin
