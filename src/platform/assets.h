// Where the program's assets (icons, fonts, sounds, pictures) are found at run time.
#pragma once

#include <QString>

namespace tarvolin {

// The assets folder: $TARVOLIN_ASSETS when set, else the first folder named "assets" beside the
// program or above it (a build inside the source tree finds the source's). Empty when none is.
QString assetsFolder();

} // namespace tarvolin
