/*
 * Carries one play invite and its requests to change state. With an act, set() marks the invite
 * busy, waits for the answer and records whether it failed; without one it changes the state on
 * the spot.
 */
#include "state/partners/held_invite.h"

#include "api/errors.h"

#include <QPointer>

namespace tarvolin {

HeldInvite::HeldInvite(PlayInvite invite, Act act, QObject *parent)
    : QObject(parent), m_invite(std::move(invite)), m_act(std::move(act))
{
}

QCoro::Task<> HeldInvite::set(InviteState wanted)
{
    if (m_invite.busy)
        co_return;
    if (!m_act) {
        m_invite.state = wanted;
        Q_EMIT changed();
        co_return;
    }
    m_invite.busy = true;
    m_invite.failed = false;
    Q_EMIT changed();
    // Applying the store's reply replaces its invites, so this one may be gone once the act
    // returns.
    QPointer self(this);
    bool done = false;
    try {
        done = co_await m_act(wanted);
    } catch (const Cancelled &) {
        throw;
    } catch (...) {
        // A failure to send counts as not taken; the invite says so.
    }
    if (!self)
        co_return;
    m_invite.failed = !done;
    m_invite.busy = false;
    Q_EMIT changed();
}

} // namespace tarvolin
