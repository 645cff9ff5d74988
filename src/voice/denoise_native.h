// The app's side of "tarvolin/denoise": configures the host's capture denoiser and reads its live
// level and its one-line report. A missing or failing host is tolerated everywhere.
#pragma once

#include "channels/method_channel.h"
#include "state/preferences/denoise_config.h"

#include <QCoroTask>

#include <optional>

namespace tarvolin {

struct VoiceLevel
{
    double db = -100.0;   // of the last captured frame, as the host measures it
    bool open = false;    // the gate is open now

    bool operator==(const VoiceLevel &) const = default;
};

class Denoise
{
public:
    // The messenger outlives this object.
    explicit Denoise(Messenger &messenger);

    // True when the host's denoiser is in place; false for a null answer, and after any failure,
    // which writes one debug line.
    QCoro::Task<bool> configure(DenoiseConfig config) const;
    // None for a null answer or any failure.
    QCoro::Task<std::optional<VoiceLevel>> level() const;
    QCoro::Task<std::optional<QString>> report() const;

private:
    MethodChannel m_channel;
};

} // namespace tarvolin
