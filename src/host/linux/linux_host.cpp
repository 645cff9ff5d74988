#include "host/linux/linux_host.h"

namespace tarvolin::host {

LinuxHost::LinuxHost(Messenger &messenger, const std::string &executablePath)
    : m_mic(messenger, nullptr),
      m_processes(&activeWindowPid),
      m_scanner(m_processes, m_files),
      m_games(messenger, m_scanner),
      m_autostart(XdgAutostart::userFolder()),
      m_launch(m_autostart, executablePath),
      m_startup(messenger, m_launch)
{
}

} // namespace tarvolin::host
