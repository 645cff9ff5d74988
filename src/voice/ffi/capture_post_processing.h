// The process-wide stage that every capture chain runs after the audio processing module, set
// from outside the media module through its entry kSetCapturePostProcessing.
#pragma once

#include "voice/capture_processing.h"

namespace tarvolin {

// The stage outlives every capture; null takes it out.
void setCapturePostProcessing(CaptureProcessing *stage);
CaptureProcessing *capturePostProcessing();

// The stage keeps the state of one stream, so one chain at a time runs it: the first to ask holds
// it until it lets go. True when `chain` holds it now.
bool holdCapturePostProcessing(const void *chain);
void letGoCapturePostProcessing(const void *chain);

} // namespace tarvolin
