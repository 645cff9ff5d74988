// The Discord half of the sign-in: the browser does the authorising, the page polls for the end.
#include "ui/common/ui_logging.h"
#include "ui/sign_in/sign_in_flow.h"

#include "api/api_error.h"
#include "api/detach.h"
#include "api/pause.h"
#include "l10n/l10n.h"
#include "state/session/session.h"
#include "ui/common/explain.h"
#include "ui/common/open_external.h"

#include <QPointer>

namespace tarvolin {

void SignInFlow::signInWithDiscord()
{
    // m_busy covers only the start request, not the wait for the browser, so a new attempt may
    // begin while an older one is still polling; the older loop then sees a different state and
    // ends.
    if (m_busy)
        return;
    detach(discord(), QStringLiteral("sign-in: discord"));
}

void SignInFlow::openDiscordAgain()
{
    // The address stays stored after an attempt ends, so the state, not the address, tells whether
    // there is still something to reopen.
    if (m_discordState)
        open(m_discordAddress);
}

void SignInFlow::open(const QUrl &address) const
{
    if (m_settings.openUrl)
        m_settings.openUrl(address);
    else
        openExternal(address, m_session.api().base());
}

void SignInFlow::cancelDiscord()
{
    // Clearing the state is the whole cancellation: the polling loop compares it with its own copy
    // and leaves.
    m_discordState.reset();
    Q_EMIT changed();
}

QCoro::Task<> SignInFlow::discord()
{
    // The flow may be destroyed during any co_await below, so members are touched only after this
    // pointer has been checked.
    QPointer self(this);
    const L10n &l10n = L10n::of();
    m_error.reset();
    m_busy = true;
    Q_EMIT changed();
    std::exception_ptr failure;
    try {
        const DiscordStart start = co_await m_session.startDiscord();
        if (!self)
            co_return;
        // The local copy identifies this attempt for as long as the coroutine lives, whatever
        // m_discordState becomes.
        const QString state = start.state;
        m_discordState = state;
        m_discordAddress = start.url;
        // Busy ends before the browser opens, which leaves the rest of the sign-in usable during a
        // wait that may be long.
        m_busy = false;
        Q_EMIT changed();
        open(start.url);
        while (self && m_discordState == state) {
            auto *pause = new Pause(m_settings.discordPoll, this);
            co_await pause->wait();
            if (!self)
                co_return;   // the pause went with the flow
            pause->deleteLater();
            // Cancelled, or a newer attempt took over.
            if (m_discordState != state)
                co_return;
            std::optional<Verified> result;
            try {
                result = co_await m_session.pollDiscord(state);
            } catch (const ApiError &) {
                // An answer from the API that is an error ends the attempt in the outer handler;
                // other exceptions leave `result` empty and the loop goes on.
                throw;
            } catch (...) {
                // The network: ask again at the next turn.
            }
            // `continue` returns to the loop condition, which ends the loop if the flow is gone or
            // the state changed. Only an empty result leads to another poll.
            if (!self || !result || m_discordState != state)
                continue;
            // With the state cleared the loop condition fails, so this turn is the last whichever
            // branch runs.
            m_discordState.reset();
            if (const auto *profile = std::get_if<NeedsProfile>(&*result)) {
                m_signupToken = profile->signupToken;
                m_displayName = profile->name;
                m_username = profile->username;
                m_confirmedEmail = profile->email;
                m_step = Step::Profile;
                Q_EMIT changed();
                // A name filled in by the program never passes through setUsername(), so its
                // format check and lookup are started here.
                usernameChanged(m_username);
            } else if (const auto *link = std::get_if<LinkDiscord>(&*result)) {
                m_email = link->email;
                m_linkTicket = link->linkTicket;
                m_code.clear();
                m_step = Step::Code;
                // The server has mailed the code already.
                startCooldown();
                Q_EMIT changed();
            } else {
                Q_EMIT changed();   // signed in: the shell takes over
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || !self)
        co_return;
    qCWarning(lcSignIn).noquote() << "discord failed:" << failureKind(failure);
    m_error = explain(l10n, failure);
    m_discordState.reset();
    m_busy = false;
    Q_EMIT changed();
}

} // namespace tarvolin
