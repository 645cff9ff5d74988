// One running copy per executable path on this system: the first copy holds a lock file named
// after its path and listens on a local socket beside it; a later copy finds the lock held, asks
// the first to come forward through the socket and ends.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace tarvolin::host {

class LocalSingleInstance : public QObject
{
    Q_OBJECT

public:
    // `folder` holds the lock and the socket (the user's runtime folder); `imagePath` is the
    // executable's canonical path.
    LocalSingleInstance(const QString &folder, const QString &imagePath, QObject *parent = nullptr);

    // True when another copy of the same path runs: it has been asked to come forward, and this
    // copy should end. Otherwise this copy is the first and answers later starts.
    bool activateRunningInstance();

Q_SIGNALS:
    // A later start asked this copy to come forward.
    void activationAsked();

private:
    void listen();

    QString m_socketPath;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace tarvolin::host
