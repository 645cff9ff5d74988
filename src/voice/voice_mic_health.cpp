// The microphone health check: the sender statistics read after the microphone came on, to tell
// a microphone that captures nothing.
#include "voice/voice.h"

#include "voice/voice_logging.h"

#include <QCoroTimer>

namespace tarvolin {

namespace {

// Each wait starts when the step before has ended, so the second read comes at least 1500 + 3500 =
// 5000 ms after the check began.
constexpr std::chrono::milliseconds kFirstRead{1500};
constexpr std::chrono::milliseconds kSecondRead{3500};
constexpr std::chrono::milliseconds kPoll{2000};

} // namespace

void Voice::startHealthCheck()
{
    m_tasks.start([&] { return healthCheck(); }, QStringLiteral("voice: microphone health"));
}

// Raising the number makes a run in flight fail its next validity test, so it ends without
// touching the flag cleared here.
void Voice::endHealthCheck()
{
    ++m_healthGeneration;
    m_micSilent = false;
}

// A wait function given in the timing settings replaces the real sleep.
QCoro::Task<> Voice::wait(std::chrono::milliseconds delay)
{
    if (m_timing.wait)
        return m_timing.wait(delay);
    return QCoro::sleepFor(delay);
}

// A failed read gives no value, which callers must keep apart from 0, the reading of a microphone
// that captured nothing.
QCoro::Task<std::optional<double>> Voice::readSamples(QString trackSid)
{
    try {
        const SenderStats stats = co_await m_room->senderStats(trackSid);
        co_return stats.totalSamplesDuration;
    } catch (const std::exception &failure) {
        qCDebug(lcVoice).noquote() << "microphone stats:" << failure.what();
    }
    co_return std::nullopt;
}

// Two reads of zero are needed before the microphone is called silent; one reading above zero ends
// the run. After that verdict it keeps polling until sound arrives or the run loses its validity.
QCoro::Task<> Voice::healthCheck()
{
    QPointer self(this);
    const quint64 generation = ++m_healthGeneration;
    const std::optional<TrackPublication> track = microphoneTrack();
    if (!track)
        co_return;
    // Tested again after each wait, since the engine, the call or the track may have changed
    // meanwhile. The guard comes first because the other tests read members.
    const auto valid = [&] {
        if (!self || m_disposed || generation != m_healthGeneration
            || phase() != VoicePhase::Connected)
            return false;
        const std::optional<TrackPublication> now = microphoneTrack();
        return now && now->sid == track->sid && !now->muted;
    };
    // A run that a newer one replaced leaves the flag to it.
    const auto stopped = [&] {
        if (self && !m_disposed && generation == m_healthGeneration) {
            m_micSilent = false;
            changeStep();
        }
    };
    for (const std::chrono::milliseconds delay : {kFirstRead, kSecondRead}) {
        co_await wait(delay);
        if (!valid())
            co_return stopped();
        const std::optional<double> heard = co_await readSamples(track->sid);
        if (!valid())
            co_return stopped();
        // No reading proves nothing, so the run ends without a verdict.
        if (!heard)
            co_return;
        m_heardSamples = heard;
        if (*heard != 0)
            co_return;
    }
    // Consent is read anew before the flag is raised, so that both are current when the change is
    // announced.
    co_await checkAccess();
    if (!valid())
        co_return stopped();
    m_micSilent = true;
    changeStep();
    for (;;) {
        co_await wait(kPoll);
        if (!valid())
            co_return stopped();
        const std::optional<double> heard = co_await readSamples(track->sid);
        if (!valid())
            co_return stopped();
        // A failed read does not end the polling here; the next round tries again.
        if (heard && *heard > 0) {
            m_heardSamples = heard;
            m_micSilent = false;
            changeStep();
            co_return;
        }
    }
}

} // namespace tarvolin
