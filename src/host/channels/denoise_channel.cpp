/*
 * Answers calls that configure the denoiser, read its level or ask for a report line. They reach
 * answer() through the inline handler; configure() hands the settings to the denoiser and then
 * tries to install it, until one attempt succeeds. Its result tells the app whether the denoiser
 * is in place.
 */
#include "host/channels/denoise_channel.h"

#include "host/channels/host_calls.h"

#include <limits>

namespace tarvolin::host {

DenoiseSettings denoiseSettings(const ChannelValue &arguments)
{
    DenoiseSettings settings;
    const ChannelValue &mode = arguments["mode"];
    // The range is checked before the cast: 2147483648 leaves the default mode instead of wrapping
    // to a negative one.
    if (mode.isInteger() && mode.integer() >= std::numeric_limits<std::int32_t>::min()
        && mode.integer() <= std::numeric_limits<std::int32_t>::max())
        settings.mode = std::int32_t(mode.integer());
    settings.gate = boolArgument(arguments, "gate", true);
    settings.automatic = boolArgument(arguments, "auto", true);
    const ChannelValue &threshold = arguments["threshold"];
    if (threshold.isReal())
        settings.threshold = float(threshold.real());
    return settings;
}

DenoiseChannel::DenoiseChannel(Messenger &messenger, Denoiser &denoiser, InstallDenoiser install,
                               std::function<bool()> echoDspRefused)
    : m_denoiser(denoiser),
      m_install(std::move(install)),
      m_echoDspRefused(std::move(echoDspRefused)),
      m_channel(QStringLiteral("tarvolin/denoise"), messenger)
{
    // The handler keeps `this`, so the object must stay where it was built. m_channel is the last
    // member and thus destroyed first, before anything the handler uses.
    answerInline(m_channel, [this](const QString &method, const ChannelValue &arguments) {
        return answer(method, arguments);
    });
}

QString DenoiseChannel::report(const Denoiser &denoiser, bool echoDspRefused)
{
    // Read once, so that the frame count and the on/off word in the line agree.
    const std::int32_t frames = denoiser.frameCount();
    return QStringLiteral("Processing rate=%1 frame=%2 rnnoise=%3 windowsEcho=%4")
        .arg(denoiser.sampleRate())
        .arg(frames)
        .arg(frames == Denoiser::kFrameSamples ? u"on" : u"off")
        .arg(echoDspRefused ? u"refused" : u"possible");
}

MethodAnswer DenoiseChannel::answer(const QString &method, const ChannelValue &arguments)
{
    if (method == u"configure")
        return MethodAnswer::success(configure(arguments));
    if (method == u"level") {
        return MethodAnswer::success(ChannelValue::Map{{"db", double(m_denoiser.level())},
                                                       {"open", m_denoiser.isOpen()}});
    }
    // Calling an empty std::function would throw, so a missing one counts as not refused.
    if (method == u"report")
        return MethodAnswer::success(report(m_denoiser, m_echoDspRefused && m_echoDspRefused()));
    return MethodAnswer::notImplemented();
}

bool DenoiseChannel::configure(const ChannelValue &arguments)
{
    // An argument that is no map leaves the settings alone but still goes on to the install
    // attempt.
    if (arguments.isMap())
        m_denoiser.configure(denoiseSettings(arguments));
    if (!m_installed && m_install)
        m_installed = m_install(m_denoiser);
    return m_installed;
}

} // namespace tarvolin::host
