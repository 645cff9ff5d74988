// "tarvolin/denoise": configures the capture denoiser, and puts it into the media module's audio
// processing at the first configure that finds the module; answers its level and a one-line
// report. Settings sent before the module is there are kept and apply once it is.
#pragma once

#include "channels/method_channel.h"
#include "host/services/denoiser.h"

#include <functional>

namespace tarvolin::host {

// Sets the denoiser as the capture post-processing; false while there is no audio processing.
using InstallDenoiser = std::function<bool(CaptureProcessing &)>;

class DenoiseChannel
{
public:
    // The denoiser outlives the channel; `echoDspRefused` tells whether the system's own capture
    // DSP is barred.
    DenoiseChannel(Messenger &messenger, Denoiser &denoiser, InstallDenoiser install,
                   std::function<bool()> echoDspRefused);

    // The report line of the denoiser's last frames.
    static QString report(const Denoiser &denoiser, bool echoDspRefused);

private:
    MethodAnswer answer(const QString &method, const ChannelValue &arguments);
    bool configure(const ChannelValue &arguments);

    Denoiser &m_denoiser;
    InstallDenoiser m_install;
    std::function<bool()> m_echoDspRefused;
    bool m_installed = false;
    MethodChannel m_channel;
};

// The settings that a configure argument carries: a missing or mistyped key takes its default.
DenoiseSettings denoiseSettings(const ChannelValue &arguments);

} // namespace tarvolin::host
