// The entry of the app library.
#pragma once

#include <QCoroTask>

namespace tarvolin {

class Messenger;

namespace app {

// What the host hands the app.
struct Host
{
    // The host's channels; it outlives the application. Without it the app leaves out what needs
    // the host.
    Messenger *channels = nullptr;
    // Where the host calls the app (key reports); it outlives the application too.
    Messenger *calls = nullptr;
    // The program was started with "--minimized": the window first shows minimised.
    bool startsMinimized = false;
};

// Started by the host once the toolkit's application object exists: shows the root view with the
// stored settings in force, then restores the session. What it makes lives until the application
// quits.
QCoro::Task<> main(Host host = {});

} // namespace app

} // namespace tarvolin
