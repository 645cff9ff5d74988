#include "voice/ffi/capture_post_processing.h"

#include <atomic>

namespace {

std::atomic<CaptureProcessing *> stage{nullptr};

} // namespace

void setCapturePostProcessing(CaptureProcessing *next)
{
    stage.store(next, std::memory_order_release);
}

CaptureProcessing *capturePostProcessing()
{
    return stage.load(std::memory_order_acquire);
}
