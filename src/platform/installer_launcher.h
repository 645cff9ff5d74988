// Checks a downloaded installer's signature and starts it. The check and the start are the
// operating system's; where it has no such check, nothing is ever started.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace tarvolin {

// The installer was not started: unsigned, signed by someone else, or the start itself failed.
class InstallerError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class InstallerLauncher
{
public:
    virtual ~InstallerLauncher() = default;

    // Verifies the file at `path` and, only when it is signed by the pinned publisher, starts it
    // as a detached process with `arguments`. The file is held against writes from the check to
    // the start, so what runs is what was checked. Throws InstallerError.
    virtual void start(const QString &path, const QStringList &arguments) = 0;

    // The launcher of this platform.
    static std::unique_ptr<InstallerLauncher> platform();
};

// Where the system offers no signature check: refuses every file, so the user takes the
// installer from the site.
class UnverifiableLauncher : public InstallerLauncher
{
public:
    void start(const QString &path, const QStringList &arguments) override;
};

} // namespace tarvolin
