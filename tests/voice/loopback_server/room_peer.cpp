// One participant in a process of its own, for the tests of two processes in one room: reads the
// server's address and its ticket's token as the first two lines of its input (so the token never
// shows in the process list), joins, turns its microphone on and says "published"; then "mute"
// mutes it ("muted") and "leave", or the end of its input, leaves and ends the program.
#include "voice/ffi/ffi_room.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <QCoroTask>

#include <unistd.h>

#include <iostream>
#include <string>

using namespace tarvolin;

namespace {

void say(const char *line)
{
    std::cout << line << std::endl;
}

QCoro::Task<> run(FfiRoom &room, QString url, QString token)
{
    CaptureOptions plain;
    plain.echoCancellation = plain.autoGainControl = plain.highPassFilter = false;
    plain.typingNoiseDetection = false;
    try {
        co_await room.connectTo(url, token);
        co_await room.setMicrophoneEnabled(true, plain);
        say("published");
    } catch (const MediaError &error) {
        std::cerr << "room peer: " << error.what() << std::endl;
        QCoreApplication::exit(1);
    }
}

QCoro::Task<> obey(FfiRoom &room, std::string command)
{
    if (command == "mute") {
        co_await room.setMicrophoneEnabled(false, {});
        say("muted");
        co_return;
    }
    co_await room.leave();
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::string url;
    std::string token;
    if (!std::getline(std::cin, url) || !std::getline(std::cin, token))
        return 2;
    FfiRoom room(FfiClient::acquire());
    [[maybe_unused]] QCoro::Task<> joining =
        run(room, QString::fromStdString(url), QString::fromStdString(token));
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            input.setEnabled(false);
            line = "leave";   // the test went
        }
        // Runs to its end without being awaited.
        [[maybe_unused]] QCoro::Task<> obeying = obey(room, line);
    });
    return app.exec();
}
