// The entry of the app library.
#pragma once

#include <QCoroTask>

namespace app {

// Started by the host once the toolkit's application object exists: shows the root view with the
// stored settings in force, then restores the session. What it makes lives until the application
// quits.
QCoro::Task<> main();

} // namespace app
