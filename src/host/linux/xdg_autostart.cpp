/*
 * Keeps the sign-in command in one desktop entry file, which is the sole state: both queries parse
 * it again, so a change made by the desktop's settings is seen at once. Enabling replaces the
 * whole file and so also clears a disabled mark. Write errors are not reported; reading the
 * command back shows whether it was recorded.
 */
#include "host/linux/xdg_autostart.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tarvolin::host {

namespace {

struct Entry
{
    std::string exec;
    bool disabled = false;
};

// A missing file gives an empty command that is not disabled. If Exec appears twice, the last one
// counts.
Entry readEntry(const std::filesystem::path &file)
{
    std::ifstream in(file);
    Entry entry;
    std::string line;
    bool inMain = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.front() == '[') {
            // Any other header ends the main group, so an Exec line of a desktop action is not
            // taken for the command.
            inMain = line == "[Desktop Entry]";
            continue;
        }
        if (!inMain)
            continue;
        if (line.rfind("Exec=", 0) == 0)
            entry.exec = line.substr(5);
        else if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false")
            entry.disabled = true;
    }
    return entry;
}

// The entry format would read these as escapes, field codes or the end of a key: a command
// holding one past its own quotes is not written at all.
bool isWritable(const std::string &command)
{
    for (std::size_t i = 0; i < command.size(); ++i) {
        const auto c = static_cast<unsigned char>(command[i]);
        // Allowed are a quote at the very start and the first one after it. In "/opt/a b/x" with
        // its quotes, those at 0 and 11 pass; a third would refuse the command.
        const bool ownQuote = c == '"' && (i == 0 || command.find('"', 1) == i);
        if (c < 0x20 || c == 0x7F || c == '`' || c == '$' || c == '\\' || c == '%' || (c == '"' && !ownQuote))
            return false;
    }
    return true;
}

} // namespace

XdgAutostart::XdgAutostart(std::filesystem::path folder) : m_file(std::move(folder) / "tarvolin.desktop") {}

std::filesystem::path XdgAutostart::userFolder()
{
    // A relative value is ignored, as the XDG base directory rules ask, and the home folder is
    // used.
    if (const char *config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::filesystem::path(config) / "autostart";
    const char *home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "") / ".config" / "autostart";
}

std::string XdgAutostart::command()
{
    return readEntry(m_file).exec;
}

bool XdgAutostart::isDisabled()
{
    return readEntry(m_file).disabled;
}

void XdgAutostart::enable(const std::string &command)
{
    if (!isWritable(command))
        return;
    std::error_code error;
    // The error is not checked here: without the folder the stream below fails to open, and its
    // flush then ends the call.
    std::filesystem::create_directories(m_file.parent_path(), error);
    std::ostringstream entry;
    entry << "[Desktop Entry]\nType=Application\nName=Tarvolin\nExec=" << command
          << "\nTerminal=false\n";
    // Written beside the entry and moved over it, so a sign-in never reads half an entry.
    const std::filesystem::path partial = m_file.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << entry.str();
        // On failure the earlier entry stays untouched. The enclosing block closes the file before
        // the rename.
        if (!out.flush())
            return;
    }
    std::filesystem::rename(partial, m_file, error);
}

void XdgAutostart::remove()
{
    std::error_code error;
    std::filesystem::remove(m_file, error);
}

} // namespace tarvolin::host
