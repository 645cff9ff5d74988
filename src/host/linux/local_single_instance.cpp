#include "host/linux/local_single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace tarvolin::host {

namespace {

constexpr int kTellMs = 1000;
const QByteArray kActivate = QByteArrayLiteral("activate\n");

// The path's digest names the files: a path may be longer than a socket's name can be.
QString baseName(const QString &folder, const QString &imagePath)
{
    const QByteArray digest = QCryptographicHash::hash(imagePath.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(folder).filePath(QStringLiteral("tarvolin-") + QString::fromLatin1(digest.left(32)));
}

} // namespace

LocalSingleInstance::LocalSingleInstance(const QString &folder, const QString &imagePath, QObject *parent)
    : QObject(parent), m_socketPath(baseName(folder, imagePath) + QStringLiteral(".socket")),
      m_lock(baseName(folder, imagePath) + QStringLiteral(".lock"))
{
}

bool LocalSingleInstance::activateRunningInstance()
{
    // The lock of a copy that died is taken over; one that cannot be made at all leaves this copy
    // running as the first.
    if (m_lock.tryLock(0) || m_lock.error() != QLockFile::LockFailedError) {
        listen();
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (socket.waitForConnected(kTellMs)) {
        socket.write(kActivate);
        socket.waitForBytesWritten(kTellMs);
        socket.disconnectFromServer();
    }
    return true;
}

void LocalSingleInstance::listen()
{
    QLocalServer::removeServer(m_socketPath);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(kActivate))
                    Q_EMIT activationAsked();
            });
        }
    });
    m_server->listen(m_socketPath);
}

} // namespace tarvolin::host
