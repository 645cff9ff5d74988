// One running copy per executable path on this system: the first copy holds a lock on a file
// named after its path and reads a local datagram socket beside it; a later copy finds the lock
// held, asks the first to come forward through the socket and ends. Plain system calls, so the
// check before the first frame runs no network module code.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <memory>
#include <string>

namespace tarvolin::host {

class LocalSingleInstance : public QObject
{
    Q_OBJECT

public:
    // `folder` holds the lock and the socket (the user's runtime folder); `imagePath` is the
    // executable's canonical path.
    LocalSingleInstance(const QString &folder, const QString &imagePath, QObject *parent = nullptr);
    ~LocalSingleInstance() override;

    // True when another copy of the same path runs: it has been asked to come forward, and this
    // copy should end. Otherwise this copy is the first and answers later starts.
    bool activateRunningInstance();

Q_SIGNALS:
    // A later start asked this copy to come forward.
    void activationAsked();

private:
    void listen();
    void readAsks();

    std::string m_socketPath;
    std::string m_lockPath;
    int m_lock = -1;
    int m_socket = -1;
    std::unique_ptr<QSocketNotifier> m_asks;
};

} // namespace tarvolin::host
