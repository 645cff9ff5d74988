/*
 * Merges repeated requests into one queued call by means of a flag.
 */
#include "ui/common/coalesced_call.h"

#include <QObject>

#include <utility>

namespace tarvolin {

CoalescedCall::CoalescedCall(QObject *owner, std::function<void()> call)
    : m_owner(owner), m_call(std::move(call))
{
}

void CoalescedCall::schedule()
{
    if (std::exchange(m_scheduled, true))
        return;
    QMetaObject::invokeMethod(m_owner, [this] {
        // Cleared before the call, so a schedule() made inside it queues another turn.
        m_scheduled = false;
        m_call();
    }, Qt::QueuedConnection);
}

} // namespace tarvolin
