#include "host/linux/local_single_instance.h"

#include <QDir>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarvolin::host {

namespace {

constexpr std::string_view kActivate = "activate\n";

// The path's digest names the files: a path may be longer than a socket's name can be. FNV-1a
// keeps the names stable between builds without a hash library.
std::string baseName(const QString &folder, const QString &imagePath)
{
    std::uint64_t digest = 0xcbf29ce484222325;
    for (const char byte : imagePath.toUtf8()) {
        digest ^= static_cast<unsigned char>(byte);
        digest *= 0x100000001b3;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
    return QDir(folder).filePath(QStringLiteral("tarvolin-") + QString::fromLatin1(hex)).toStdString();
}

// None when the path does not fit a socket's name.
bool socketAddress(const std::string &path, sockaddr_un &address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

LocalSingleInstance::LocalSingleInstance(const QString &folder, const QString &imagePath, QObject *parent)
    : QObject(parent), m_socketPath(baseName(folder, imagePath) + ".socket"),
      m_lockPath(baseName(folder, imagePath) + ".lock")
{
}

LocalSingleInstance::~LocalSingleInstance()
{
    m_asks.reset();
    if (m_socket >= 0) {
        ::close(m_socket);
        ::unlink(m_socketPath.c_str());
    }
    // The lock file stays: removing it while held would let two later copies lock two files.
    if (m_lock >= 0)
        ::close(m_lock);
}

bool LocalSingleInstance::activateRunningInstance()
{
    // The system lets go of the lock of a copy that died; a lock file that cannot be made at all
    // leaves this copy running as the first.
    m_lock = ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lock < 0 || ::flock(m_lock, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
        listen();
        return false;
    }
    ::close(m_lock);
    m_lock = -1;
    sockaddr_un address;
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket >= 0 && socketAddress(m_socketPath, address)) {
        // A copy still starting has no socket yet; it comes forward by itself.
        ::sendto(socket, kActivate.data(), kActivate.size(), MSG_DONTWAIT,
                 reinterpret_cast<const sockaddr *>(&address), sizeof address);
    }
    if (socket >= 0)
        ::close(socket);
    return true;
}

void LocalSingleInstance::listen()
{
    sockaddr_un address;
    if (!socketAddress(m_socketPath, address))
        return;
    m_socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_socket < 0)
        return;
    // A socket left by a copy that died is replaced; only this user may write to the new one.
    ::unlink(m_socketPath.c_str());
    if (::bind(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(m_socket);
        m_socket = -1;
        return;
    }
    ::chmod(m_socketPath.c_str(), 0600);
    m_asks = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Read);
    connect(m_asks.get(), &QSocketNotifier::activated, this, &LocalSingleInstance::readAsks);
}

void LocalSingleInstance::readAsks()
{
    char message[64];
    bool asked = false;
    ssize_t size = 0;
    while ((size = ::recv(m_socket, message, sizeof message, 0)) >= 0)
        asked = asked || std::string_view(message, size_t(size)) == kActivate;
    if (asked)
        Q_EMIT activationAsked();
}

} // namespace tarvolin::host
