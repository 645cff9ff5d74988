/*
 * Answers and changes the sign-in start through two registry values: the command the system runs
 * and a record that can disable it. LaunchAtSignIn composes the command and works out the state,
 * while RegistryAutostart moves it in and out of the registry. Each set() ends in a fresh read, so
 * a write the system refused shows in the answer.
 */
#include "host/services/launch_at_sign_in.h"

#include "host/services/host_text.h"

namespace tarvolin::host {

namespace {

constexpr std::string_view kMinimized = "--minimized";
constexpr std::string_view kValueName = "Tarvolin";
constexpr RegistryPlace kRun{RegistryRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                             kValueName};
constexpr RegistryPlace kApproved{
    RegistryRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run",
    kValueName};
constexpr RegistryPlace kFirstRunDone{RegistryRoot::CurrentUser, "Software\\Tarvolin", "Startup"};
constexpr std::size_t kApprovedBytes = 12;
// Room for the longest path the system takes, quoted, with the option: a long install path must
// still read back as on.
constexpr std::size_t kRunValueBytes = (32767 + 16) * 2;

} // namespace

// The quotes keep a path with spaces together as one argument.
std::string autostartCommand(const std::string &executablePath, bool minimized)
{
    std::string command = "\"" + executablePath + "\"";
    if (minimized)
        command += " " + std::string(kMinimized);
    return command;
}

LaunchAtSignIn::LaunchAtSignIn(Autostart &autostart, std::string executablePath)
    : m_autostart(autostart), m_executablePath(std::move(executablePath))
{
}

LaunchState LaunchAtSignIn::state()
{
    const std::string command = m_autostart.command();
    // With no command the answer is off and minimised, the same as a default LaunchState.
    return {.on = !command.empty() && !m_autostart.isDisabled(),
            .minimized = command.empty() || contains(command, kMinimized)};
}

LaunchState LaunchAtSignIn::set(bool on, bool minimized)
{
    if (on)
        m_autostart.enable(autostartCommand(m_executablePath, minimized));
    else
        m_autostart.remove();
    return state();
}

std::string RegistryAutostart::command()
{
    return m_registry.readText(kRun, kRunValueBytes).value_or(std::string());
}

bool RegistryAutostart::isDisabled()
{
    const std::optional<std::string> record = m_registry.readBinary(kApproved, kApprovedBytes);
    // An odd first byte means disabled: 3 is disabled, 2 is not. A missing or empty record counts
    // as enabled.
    return record && !record->empty() && (static_cast<unsigned char>(record->front()) & 1);
}

void RegistryAutostart::enable(const std::string &command)
{
    m_registry.writeText(kRun, command);
    // A record left from an earlier disable would otherwise keep state() answering off.
    m_registry.deleteValue(kApproved);
}

void RegistryAutostart::remove()
{
    m_registry.deleteValue(kRun);
}

void applyFirstRunAutostart(Registry &registry, LaunchAtSignIn &launch, Autostart &autostart,
                            const std::string &executablePath)
{
    if (!contains(lowerAscii(executablePath), "\\programs\\tarvolin\\"))
        return;
    // Presence alone counts, even a stored 0, so a user who later turns the start off is not
    // overruled at the next run.
    if (registry.readDword(kFirstRunDone))
        return;
    if (autostart.command().empty())
        launch.set(true, true);
    registry.writeDword(kFirstRunDone, 1);
}

} // namespace tarvolin::host
