// The microphone health check: the sender statistics read after the microphone came on, to tell
// a microphone that captures nothing.
#include "voice/microphone.h"

#include "voice/call_session.h"
#include "voice/voice_context.h"
#include "voice/voice_logging.h"

#include <QPointer>

namespace tarvolin {

namespace {

constexpr std::chrono::milliseconds kFirstRead{1500};
// Counted from the end of the first read, so the second read comes about 1500 + 3500 = 5000 ms
// after the start.
constexpr std::chrono::milliseconds kSecondRead{3500};
constexpr std::chrono::milliseconds kPoll{2000};

} // namespace

void Microphone::startHealthCheck()
{
    m_context.tasks().start([&] { return healthCheck(); },
                            QStringLiteral("voice: microphone health"));
}

void Microphone::endHealthCheck()
{
    // A check that is waiting sees the new number when it resumes and ends without touching the
    // flag, so the flag is cleared here.
    ++m_healthGeneration;
    m_micSilent = false;
}

QCoro::Task<std::optional<double>> Microphone::readSamples(QString trackSid)
{
    try {
        const SenderStats stats = co_await m_context.room()->senderStats(trackSid);
        co_return stats.totalSamplesDuration;
    } catch (const std::exception &failure) {
        qCDebug(lcVoice).noquote() << "microphone stats:" << failure.what();
    }
    // A failed read stays distinct from 0, which the check takes for silence.
    co_return std::nullopt;
}

QCoro::Task<> Microphone::healthCheck()
{
    QPointer self(this);
    // Starting another run retires the one before it, whose number no longer matches.
    const quint64 generation = ++m_healthGeneration;
    const std::optional<TrackPublication> checked = track();
    if (!checked)
        co_return;
    // Asked after every wait. A mute, a new track or the end of the connection makes the samples
    // say nothing about the track the run began with.
    const auto valid = [&] {
        if (!self || m_context.isDisposed() || generation != m_healthGeneration
            || m_call.phase() != VoicePhase::Connected)
            return false;
        const std::optional<TrackPublication> now = track();
        return now && now->sid == checked->sid && !now->muted;
    };
    // A run that a newer one replaced leaves the flag to it.
    const auto stopped = [&] {
        if (self && !m_context.isDisposed() && generation == m_healthGeneration) {
            m_micSilent = false;
            m_context.notify();
        }
    };
    for (const std::chrono::milliseconds delay : {kFirstRead, kSecondRead}) {
        co_await m_context.wait(delay);
        if (!valid())
            co_return stopped();
        const std::optional<double> heard = co_await readSamples(checked->sid);
        if (!valid())
            co_return stopped();
        // A failed read is no proof of silence, so the check ends here without a verdict.
        if (!heard)
            co_return;
        m_heardSamples = heard;
        if (*heard != 0)
            co_return;
    }
    // Both reads gave 0. The access check is awaited before the flag goes up, so the run has to
    // prove itself valid once more after it.
    co_await checkAccess();
    if (!valid())
        co_return stopped();
    m_micSilent = true;
    m_context.notify();
    for (;;) {
        co_await m_context.wait(kPoll);
        if (!valid())
            co_return stopped();
        const std::optional<double> heard = co_await readSamples(checked->sid);
        if (!valid())
            co_return stopped();
        // A failed read here just waits for the next poll, unlike in the two reads above.
        if (heard && *heard > 0) {
            m_heardSamples = heard;
            m_micSilent = false;
            m_context.notify();
            co_return;
        }
    }
}

} // namespace tarvolin
