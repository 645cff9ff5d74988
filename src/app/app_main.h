// The entry of the app library.
#pragma once

#include <QCoroTask>

class Messenger;

namespace app {

// Started by the host once the toolkit's application object exists: shows the root view with the
// stored settings in force, then restores the session. What it makes lives until the application
// quits. `host` carries the host's channels and outlives the application; without it the app
// leaves out what needs the host.
QCoro::Task<> main(Messenger *host = nullptr);

} // namespace app
