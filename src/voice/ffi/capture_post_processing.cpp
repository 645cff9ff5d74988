/*
 * Keeps the stage and the mark of its holder in two separate atomics, so that no call here takes a
 * lock.
 */
#include "voice/ffi/capture_post_processing.h"

#include <atomic>

namespace tarvolin {

namespace {

std::atomic<CaptureProcessing *> stage{nullptr};
std::atomic<const void *> holder{nullptr};

} // namespace

void setCapturePostProcessing(CaptureProcessing *next)
{
    stage.store(next, std::memory_order_release);
}

CaptureProcessing *capturePostProcessing()
{
    return stage.load(std::memory_order_acquire);
}

bool holdCapturePostProcessing(const void *chain)
{
    const void *expected = nullptr;
    // A failed exchange loads the current holder into `expected`, so a chain asking again still
    // gets true.
    return holder.compare_exchange_strong(expected, chain) || expected == chain;
}

void letGoCapturePostProcessing(const void *chain)
{
    const void *expected = chain;
    holder.compare_exchange_strong(expected, nullptr);
}

} // namespace tarvolin
