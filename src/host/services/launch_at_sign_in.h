// Whether the system starts the program when the user signs in, and whether minimised: the
// answers of the launch channel, read back from where the system records the start each time.
#pragma once

#include "host/services/registry.h"

#include <string>

namespace tarvolin::host {

struct LaunchState
{
    bool on = false;
    bool minimized = true;

    bool operator==(const LaunchState &) const = default;
};

// Where the sign-in start is recorded: the command the system runs, and the user's own switch
// in the system's settings, which may disable that command without removing it.
class Autostart
{
public:
    virtual ~Autostart() = default;

    // Empty when there is none or it cannot be read.
    virtual std::string command() = 0;
    virtual bool isDisabled() = 0;
    // Records the command and clears a disable the user set in the system's settings.
    virtual void enable(const std::string &command) = 0;
    // Removes the command; the system's own switch stays as it was.
    virtual void remove() = 0;
};

// The command line of a start: the quoted executable path, then " --minimized" when asked.
std::string autostartCommand(const std::string &executablePath, bool minimized);

class LaunchAtSignIn
{
public:
    // Both outlive this object. `executablePath` is the program's full path.
    LaunchAtSignIn(Autostart &autostart, std::string executablePath);

    LaunchState state();
    // The state read back after the change.
    LaunchState set(bool on, bool minimized);

private:
    Autostart &m_autostart;
    std::string m_executablePath;
};

// The system's record as the registry holds it: the Run value, and StartupApproved\Run.
class RegistryAutostart : public Autostart
{
public:
    explicit RegistryAutostart(Registry &registry) : m_registry(registry) {}

    std::string command() override;
    bool isDisabled() override;
    void enable(const std::string &command) override;
    void remove() override;

private:
    Registry &m_registry;
};

// A per-user install switches launch at sign-in on (minimised) once, at its first start; an
// existing command is left as it is. Runs at every start before the channel answers.
void applyFirstRunAutostart(Registry &registry, LaunchAtSignIn &launch, Autostart &autostart,
                            const std::string &executablePath);

} // namespace tarvolin::host
