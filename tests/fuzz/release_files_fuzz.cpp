// The download host's files on arbitrary bytes: the release notes document, each release walked
// in every language and for every platform, and latest.json read by the update check as it
// comes over a real loopback connection. The notes either read or throw FormatError; the check
// never fails, and a release it offers lies under /download/ on the host asked.
#include "fuzz_support.h"

#include "api/errors.h"
#include "state/updates/release_notes.h"
#include "state/updates/updater.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <QCoroTask>

using namespace tarvolin;

namespace {

void walkNotes(const Notes &notes)
{
    notes.forPlatform();
    notes.top();
    for (const auto &[platforms, group] : notes.otherPlatforms())
        fuzz::require(!platforms.isEmpty() && !group.isEmpty(), "an empty group of other platforms");
}

void readNotes(QByteArrayView bytes)
{
    QList<VersionNotes> releases;
    try {
        releases = Changes::parse(bytes);
    } catch (const FormatError &) {
        return;
    }
    for (const VersionNotes &release : releases) {
        for (const auto &[code, notes] : release.languages)
            walkNotes(notes);
        if (!release.languages.isEmpty()) {
            walkNotes(release.inLanguage(QStringLiteral("ru")));
            walkNotes(release.inLanguage(QStringLiteral("en")));
        }
    }
}

// Answers every request with 200 and the body of the input being run.
class LatestServer : public QTcpServer
{
public:
    LatestServer()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
    }

    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/site/").arg(serverPort())); }

    QByteArray body;
};

void checkLatest(const QByteArray &bytes)
{
    static LatestServer server;
    server.body = bytes;
    const QUrl base = server.base();
    const ReleaseAnswer answer = QCoro::waitFor(checkRelease(base));
    fuzz::require(answer.check == ReleaseCheck::Newer || !answer.release, "a release offered without Newer");
    if (answer.check != ReleaseCheck::Newer)
        return;
    fuzz::require(answer.release.has_value(), "Newer without a release");
    const QUrl &uri = answer.release->uri;
    fuzz::require(uri.scheme() == base.scheme() && uri.host() == base.host() && uri.port() == base.port(),
                  "the installer lies on another host");
    fuzz::require(uri.path().startsWith(u"/download/") && uri.path().count(u'/') == 2,
                  "the installer lies outside /download/");
    fuzz::require(isPlainVersion(answer.release->version), "a release version that is not plain");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    readNotes(bytes);
    checkLatest(bytes);
    return 0;
}
