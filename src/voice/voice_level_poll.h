// Asks the host's denoiser for its live level at a fixed interval while it lives, for the
// sensitivity meter; a poll does not wait for the one before.
#pragma once

#include "api/task_scope.h"
#include "voice/denoise_native.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace tarvolin {

class VoiceLevelPoll : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kInterval{80};

    explicit VoiceLevelPoll(std::shared_ptr<const Denoise> denoise, QObject *parent = nullptr);

    // None while no level is known (no host, no capture answered yet).
    const std::optional<VoiceLevel> &level() const { return m_level; }

Q_SIGNALS:
    // Each poll's answer, also when it is the same.
    void polled();

private:
    QCoro::Task<> poll();

    std::shared_ptr<const Denoise> m_denoise;
    std::optional<VoiceLevel> m_level;
    QTimer m_timer;
    TaskScope m_tasks;
};

} // namespace tarvolin
