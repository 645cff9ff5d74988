// Where the app's own modules lie: beside the app library, or beside the program it is linked into.
#pragma once

#include <QString>

namespace tarvolin {

// The folder of the file this code was loaded from; empty when the system cannot tell.
QString appFolder();

} // namespace tarvolin
