// The process-wide stage that every capture chain runs after the audio processing module, set
// from outside the media module through its entry kSetCapturePostProcessing.
#pragma once

#include "voice/capture_processing.h"

// The stage outlives every capture; null takes it out.
void setCapturePostProcessing(CaptureProcessing *stage);
CaptureProcessing *capturePostProcessing();
