#include "host/linux/linux_host.h"

namespace tarvolin {

LinuxHost::LinuxHost(Messenger &messenger, Messenger &app, const std::string &executablePath)
    : m_mic(messenger, nullptr),
      m_processes(&activeWindowPid),
      m_scanner(m_processes, m_files),
      m_games(messenger, m_scanner),
      m_keyboard([this](const KeyEvent &event) { m_keys.onKey(event); }),
      m_keys(messenger, app, m_keyboard),
      m_autostart(XdgAutostart::userFolder()),
      m_launch(m_autostart, executablePath),
      m_startup(messenger, m_launch)
{
}

} // namespace tarvolin
