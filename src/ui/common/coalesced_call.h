// One call on the next turn of the event loop, however many times it was asked for before then:
// a screen rebuilt by several changes in one go rebuilds once, and never under the control whose
// signal caused it.
#pragma once

#include <functional>

class QObject;

namespace tarvolin {

class CoalescedCall
{
public:
    // `owner` holds this as a member: a call still waiting when the owner goes never runs.
    CoalescedCall(QObject *owner, std::function<void()> call);
    CoalescedCall(const CoalescedCall &) = delete;
    CoalescedCall &operator=(const CoalescedCall &) = delete;

    // Runs the call on the next turn of the loop, unless it is already waiting for it.
    void schedule();

private:
    QObject *m_owner;
    std::function<void()> m_call;
    bool m_scheduled = false;
};

} // namespace tarvolin
