/*
 * Starts a coroutine on each timer tick that asks the denoiser for its level, stores the answer
 * and then signals it. Polls may overlap, so the value kept is that of the poll that finished
 * last.
 */
#include "voice/voice_level_poll.h"

#include <QPointer>

namespace tarvolin {

VoiceLevelPoll::VoiceLevelPoll(std::shared_ptr<const Denoise> denoise, QObject *parent)
    : QObject(parent), m_denoise(std::move(denoise))
{
    m_timer.setInterval(kInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_tasks.start([this] { return poll(); }, QStringLiteral("voice: level"));
    });
    m_timer.start();
}

QCoro::Task<> VoiceLevelPoll::poll()
{
    // This object may be destroyed during the wait: the guard tells, and the local shared pointer
    // keeps the denoiser alive until its call returns.
    QPointer self(this);
    const std::shared_ptr<const Denoise> denoise = m_denoise;
    std::optional<VoiceLevel> level = co_await denoise->level();
    if (!self)
        co_return;
    m_level = level;
    Q_EMIT polled();
}

} // namespace tarvolin
