// Starts the dev server and prints where it listens and how to point the client at it.
#include "dev_gifs.h"
#include "dev_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

using namespace tarvolin;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("devserver"));
    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("A local backend with one demo account for running the client."));
    options.addHelpOption();
    // The default is the text 0, so the parsing below also succeeds when the option is absent.
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Listen on this port (default: a free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    options.addOption(port);
    const QCommandLineOption lively(
        QStringLiteral("lively"),
        QStringLiteral("Let the other members type, post, move between voice rooms and change "
                       "status every few seconds, and call the account now and then."));
    options.addOption(lively);
    const QCommandLineOption newer(QStringLiteral("newer-release"),
                                   QStringLiteral("Offer a release newer than the client, so that the "
                                                  "update card shows."));
    options.addOption(newer);
    const QCommandLineOption requests(
        QStringLiteral("requests"),
        QStringLiteral("Write one line per request and gateway sign-in to this file."),
        QStringLiteral("file"));
    options.addOption(requests);
    const QCommandLineOption large(
        QStringLiteral("large-account"),
        QStringLiteral("Give the demo account 500 more servers, 50,000 people present and 2,000 "
                       "conversations, as the benchmarks' large account has."));
    options.addOption(large);
    // Ends the program itself on --help or an unknown option, so nothing below runs then.
    options.process(app);

    QTextStream out(stdout);
    bool valid = false;
    const uint number = options.value(port).toUInt(&valid);
    // Checked before the cast to quint16, where 65536 would wrap to 0 and quietly mean a free
    // port. Wrong usage exits with 2, a failure to listen or to open the file with 1.
    if (!valid || number > 65535) {
        QTextStream(stderr) << "devserver: the port must be a number from 0 to 65535\n";
        return 2;
    }
    // The callback holds a reference to out, so out is declared first and outlives the server.
    // Qt::endl flushes, so a line shows at once even when the output is piped.
    DevServer server(quint16(number), [&out](const QString &line) {
        out << "devserver: " << line << Qt::endl;
    });
    if (!server.isListening()) {
        QTextStream(stderr) << "devserver: cannot listen on 127.0.0.1:" << number << '\n';
        return 1;
    }
    // Declared outside the if because the callback writes to it for as long as the event loop
    // runs. Without the option its name is empty and it is never opened.
    QFile requestFile(options.value(requests));
    if (options.isSet(requests)) {
        // Truncate drops the lines of an earlier run.
        if (!requestFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            QTextStream(stderr) << "devserver: cannot write " << requestFile.fileName() << '\n';
            return 1;
        }
        server.setRequestLog([&requestFile](const QString &line) {
            requestFile.write(line.toUtf8() + '\n');
            // Flushed per line, so that a reader can follow the file while the server runs and
            // stopping the process loses no finished line.
            requestFile.flush();
        });
    }
    // Asked of the server and not built from number, which stays 0 when a free port was requested.
    const QString base = server.baseUrl().toString();
    out << "devserver: listening on " << base << Qt::endl
        << "devserver: start the client with TARVOLIN_SITE=" << base << " TARVOLIN_DIRECT=" << base
        << " TARVOLIN_GIFS=" << base << dev_gifs::kApiPath << Qt::endl
        << "devserver: " << DemoAccount().me().value(u"email").toString()
        << " signs in to the demo account; any other address signs up a new one. Codes are "
           "printed here"
        << Qt::endl;
    // Needs no option, unlike the three modes below, which are independent of each other and can
    // be combined.
    server.startSpeakingBots();
    out << "devserver: voice: the members in voice rooms speak now and then" << Qt::endl;
    if (options.isSet(newer)) {
        server.serveReleases(true);
        out << "devserver: offering release 0.4.0" << Qt::endl;
    }
    if (options.isSet(large)) {
        server.serveLargeAccount();
        out << "devserver: large account: 500 more servers, 50,000 people present, 2,000 conversations"
            << Qt::endl;
    }
    if (options.isSet(lively)) {
        server.startLively();
        out << "devserver: lively: the other members type, post, join and leave voice rooms, "
               "change status every few seconds and call now and then"
            << Qt::endl;
    }
    // Blocks until the application quits, which keeps the locals that the callbacks refer to alive
    // while events are handled.
    return app.exec();
}
