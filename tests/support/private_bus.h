// A D-Bus daemon of its own for one test, so that tests running side by side never meet on one
// bus (a service name taken by one would be missing for another).
#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tarvolin {

class PrivateBus
{
public:
    // Starts the daemon and waits up to a second for its address.
    PrivateBus();
    // Closes the connections made here, then ends the daemon.
    ~PrivateBus();

    bool isRunning() const { return !m_address.isEmpty(); }
    // A new connection to this bus, named `name` within the process.
    QDBusConnection connect(const QString &name);

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

} // namespace tarvolin
