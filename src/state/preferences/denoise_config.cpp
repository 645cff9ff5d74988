/*
 * Turns the preferences into the denoiser's settings and those into a channel map; the mode
 * travels as its index, Off 0, Standard 1, Smart 2, so reordering DenoiseMode changes what is
 * sent.
 */
#include "state/preferences/denoise_config.h"

#include "state/preferences/preferences.h"

namespace tarvolin {

ChannelValue DenoiseConfig::toMap() const
{
    return ChannelValue::Map{{"mode", int(mode)}, {"gate", gate}, {"auto", automatic}, {"threshold", threshold}};
}

DenoiseConfig DenoiseConfig::of(const Preferences &preferences)
{
    return {.mode = preferences.denoise(),
            .gate = !preferences.pushToTalk(),
            .automatic = preferences.sensitivityAuto(),
            .threshold = preferences.sensitivity()};
}

} // namespace tarvolin
