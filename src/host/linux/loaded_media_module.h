// Sets a capture post-processing stage in the media module when the app has loaded it into this
// process; the module is never loaded for it.
#pragma once

#include "voice/capture_processing.h"

namespace tarvolin::host {

// False while the media module is not in the process.
bool installInLoadedMediaModule(CaptureProcessing &stage);

} // namespace tarvolin::host
