// What the voice engine asks the host about the microphone: the system's default input, the
// consent to record and the diagnostic report. Each call fails with an exception when the host
// fails or nobody answers.
#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

namespace tarvolin {

class MicHost
{
public:
    virtual ~MicHost() = default;
    // The label of the system's default recording device; none or empty when unknown.
    virtual QCoro::Task<std::optional<QString>> defaultInput() = 0;
    virtual QCoro::Task<std::optional<QString>> consent() = 0;
    // The report on `deviceId` (empty: the system's device); fails after 12 s without an answer.
    virtual QCoro::Task<std::optional<QString>> report(QString deviceId) = 0;
};

} // namespace tarvolin
