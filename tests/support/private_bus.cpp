/*
 * Runs a dbus-daemon child process and opens connections to the address it prints. A daemon that
 * fails to start leaves the address empty, which is how isRunning tells.
 */
#include "support/private_bus.h"

namespace tarvolin {

PrivateBus::PrivateBus()
{
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                   QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(1000))
        return;
    // Output can arrive in parts, so this waits for a whole line; a second without output, or the
    // daemon's end, also stops the loop.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(1000)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    // Qt keeps connections by name for the whole process, so each must be closed by its name.
    for (const QString &name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(1000))
            m_daemon.kill();
    }
}

QDBusConnection PrivateBus::connect(const QString &name)
{
    // Qt hands out the open connection of a name again, so the name includes the bus.
    m_connections.append(m_address + QLatin1Char(' ') + name);
    return QDBusConnection::connectToBus(m_address, m_connections.back());
}

} // namespace tarvolin
