// The loopback media server as a program: listens on 127.0.0.1 and checks tickets signed with the
// key and secret it is given.
#include "voice/loopback_server/media_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

using namespace tarvolin;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A media server for loopback tests and development; not for production."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("The port (0: a free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("The tickets' key."),
                                 QStringLiteral("key"));
    const QCommandLineOption secret(QStringLiteral("secret-file"),
                                    QStringLiteral("A file holding the tickets' secret."),
                                    QStringLiteral("file"));
    parser.addOptions({port, key, secret});
    parser.process(app);
    QTextStream err(stderr);
    if (!parser.isSet(key) || !parser.isSet(secret)) {
        err << "--key and --secret-file are needed\n";
        return 2;
    }
    // The secret is read from a file, so that it never shows in the process list.
    QFile secretFile(parser.value(secret));
    if (!secretFile.open(QIODevice::ReadOnly)) {
        err << "cannot read " << parser.value(secret) << '\n';
        return 2;
    }
    const QString secretText = QString::fromUtf8(secretFile.readAll()).trimmed();
    MediaServer server(AccessKeys{parser.value(key), secretText});
    if (!server.listen(quint16(parser.value(port).toUInt()))) {
        err << "cannot listen on port " << parser.value(port) << '\n';
        return 1;
    }
    QTextStream(stdout) << "media server on " << server.url().toString() << Qt::endl;
    return app.exec();
}
