// Launch at sign-in on a desktop that follows the XDG autostart rules: an entry in the user's
// autostart folder runs the command at sign-in, and "Hidden" or a desktop's own switch set to
// false disables it without removing it. A path the entry format would have to escape is not
// recorded.
#pragma once

#include "host/services/launch_at_sign_in.h"

#include <filesystem>

namespace tarvolin::host {

class XdgAutostart : public Autostart
{
public:
    // The entry's file: "tarvolin.desktop" in `folder`.
    explicit XdgAutostart(std::filesystem::path folder);

    // $XDG_CONFIG_HOME/autostart, or ~/.config/autostart.
    static std::filesystem::path userFolder();

    std::string command() override;
    bool isDisabled() override;
    void enable(const std::string &command) override;
    void remove() override;

private:
    std::filesystem::path m_file;
};

} // namespace tarvolin::host
