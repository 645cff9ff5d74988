#include "host/linux/linux_host.h"

#include "host/linux/loaded_media_module.h"

namespace tarvolin::host {

namespace {

// The media module keeps the stage for the rest of the process, audio threads that outlast
// the statics included, so it is never destroyed.
Denoiser &processDenoiser()
{
    static Denoiser &denoiser = *new Denoiser;
    return denoiser;
}

} // namespace

LinuxHost::LinuxHost(Messenger &messenger, Messenger &app, const std::string &executablePath)
    : m_mic(messenger, nullptr),
      m_processes(&activeWindowPid),
      m_scanner(m_processes, m_files),
      m_games(messenger, m_scanner),
      m_keyboard([this](const KeyEvent &event) { m_keys.onKey(event); }),
      m_keys(messenger, app, m_keyboard),
      m_autostart(XdgAutostart::userFolder()),
      m_launch(m_autostart, executablePath),
      m_startup(messenger, m_launch),
      // This system has no voice-capture DSP of its own to bar.
      m_denoise(messenger, processDenoiser(), &installInLoadedMediaModule, [] { return false; })
{
}

} // namespace tarvolin::host
