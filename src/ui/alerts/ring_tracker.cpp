/*
 * Turns the current facts and a clock reading into the ring to play and orders for the caller's
 * timer, remembering between looks just the connected room and the start of its outgoing ring.
 */
#include "ui/alerts/ring_tracker.h"

namespace tarvolin {

RingTracker::Step RingTracker::look(const RingFacts &facts, qint64 nowMs)
{
    Step step;
    const bool connected = facts.phase == VoicePhase::Connected;
    const bool alone = connected && facts.conversationRoom && facts.onlyMeIn;
    if (facts.phase == VoicePhase::Idle || facts.channel != m_channel) {
        m_channel.reset();
        m_start.reset();
        step.cancelTimer = true;
    }
    if (connected && facts.channel && !m_channel) {
        m_channel = facts.channel;
        if (alone) {
            m_start = nowMs;
            step.startTimer = kOutgoing;
        }
    }
    if (facts.channel && facts.othersIn) {
        // m_channel stays set, so the ring does not start again when the others leave.
        m_start.reset();
        step.startTimer.reset();
        step.cancelTimer = true;
    }
    // Started at 1000 ms, it still rings at 30999 and no longer at 31000.
    const bool outgoing = alone && m_start && nowMs - *m_start < kOutgoing.count();
    const bool incoming = facts.ringing && facts.ringing != facts.channel && !facts.busy
                          && !facts.ringingQuiet && facts.phase == VoicePhase::Idle;
    if (incoming)
        step.ring = RingWanted::Incoming;
    else if (outgoing)
        step.ring = RingWanted::Outgoing;
    return step;
}

} // namespace tarvolin
