// Which ring plays, decided from scratch at every look: the incoming ring of a call that rings
// for the user while they are in no room, or the outgoing ring for the first 30 s of a call the
// user waits in alone. The outgoing ring of one connection starts once.
#pragma once

#include "state/store/voice_engine.h"

#include <QString>

#include <chrono>
#include <optional>

namespace tarvolin {

// What the store and the voice engine say now.
struct RingFacts
{
    VoicePhase phase = VoicePhase::Idle;
    std::optional<QString> channel;   // the engine's room
    bool conversationRoom = false;    // the room is a conversation's call
    bool onlyMeIn = false;            // every voice state of the room is mine
    bool othersIn = false;            // someone else has a voice state in the room
    std::optional<QString> ringing;   // the call that rings for the user
    bool busy = false;                // the user's status is "busy"
    bool ringingQuiet = false;        // the ringing call's channel is muted or set to nothing
};

enum class RingWanted { None, Incoming, Outgoing };

class RingTracker
{
public:
    static constexpr std::chrono::milliseconds kOutgoing{30000};

    struct Step
    {
        RingWanted ring = RingWanted::None;
        // Start the one-shot timer after which the tracker is asked again; a running one goes.
        std::optional<std::chrono::milliseconds> startTimer;
        bool cancelTimer = false;
    };

    Step look(const RingFacts &facts, qint64 nowMs);

    const std::optional<QString> &ringChannel() const { return m_channel; }
    bool tracksStart() const { return m_start.has_value(); }

private:
    std::optional<QString> m_channel;
    std::optional<qint64> m_start;
};

} // namespace tarvolin
