// What the host's capture denoiser is told to do, built from the preferences: the noise mode,
// the voice gate, and whether the gate follows voice detection or the sensitivity threshold.
#pragma once

#include "channels/channel_value.h"
#include "state/preferences/denoise.h"

namespace tarvolin {

class Preferences;

struct DenoiseConfig
{
    DenoiseMode mode = DenoiseMode::Smart;
    bool gate = true;
    bool automatic = true;
    double threshold = -50.0;   // dBFS; the manual gate opens at or above it

    // {"mode": the mode's index, "gate", "auto", "threshold"}.
    ChannelValue toMap() const;
    // The gate is off in push-to-talk, where the key decides when the microphone sends.
    static DenoiseConfig of(const Preferences &preferences);

    bool operator==(const DenoiseConfig &) const = default;
};

} // namespace tarvolin
