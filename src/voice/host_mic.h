// The app's side of "tarvolin/mic": the engine's questions about the microphone put to the host.
// A failing or missing host fails the call, as MicHost says; the engine decides what to tolerate.
#pragma once

#include "channels/method_channel.h"
#include "voice/mic_host.h"

#include "api/task_scope.h"

#include <chrono>

namespace tarvolin {

class HostMic : public MicHost
{
public:
    // The host builds its report on a worker of its own; this long is all it gets.
    static constexpr std::chrono::milliseconds kReportWait{12000};

    // The messenger outlives this object.
    explicit HostMic(Messenger &messenger, std::chrono::milliseconds reportWait = kReportWait);

    QCoro::Task<std::optional<QString>> defaultInput() override;
    QCoro::Task<std::optional<QString>> consent() override;
    QCoro::Task<std::optional<QString>> report(QString deviceId) override;

private:
    QCoro::Task<std::optional<QString>> askText(QString method, ChannelValue arguments) const;

    MethodChannel m_channel;
    const std::chrono::milliseconds m_reportWait;
    TaskScope m_tasks;
};

} // namespace tarvolin
