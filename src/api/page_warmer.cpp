#include "api/page_warmer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <system_error>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace tarvolin {

namespace {

#if defined(MADV_HUGEPAGE) && defined(MADV_POPULATE_WRITE)

constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

constexpr std::uintptr_t alignUp(std::uintptr_t at, std::uintptr_t to)
{
    return (at + to - 1) & ~(to - 1);
}

constexpr std::uintptr_t alignDown(std::uintptr_t at, std::uintptr_t to)
{
    return at & ~(to - 1);
}

// Cleared once the kernel has refused the advice (older than 5.14): no thread is started again.
std::atomic<bool> g_canPopulate{true};

// Only within the part the job is expected to write: a huge page reaching past it would be
// resident whole for the few bytes written there, or for none.
void adviseHugePages(std::uintptr_t begin, std::uintptr_t end)
{
    const std::uintptr_t from = alignUp(begin, kHugePage);
    const std::uintptr_t to = alignDown(end, kHugePage);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}

// The part of a buffer not yet faulted in.
struct Span
{
    std::uintptr_t at;
    std::uintptr_t end;
};

// Faults the pages in writable without writing to them, so the job may already be writing there.
// A partial first page is left to the job: it may belong to the buffer's neighbour.
void populate(std::uintptr_t begin, std::uintptr_t end)
{
    const std::uintptr_t from = alignUp(begin, kPage);
    if (end <= from)
        return;
    if (madvise(reinterpret_cast<void *>(from), end - from, MADV_POPULATE_WRITE) != 0 && errno == EINVAL)
        g_canPopulate.store(false, std::memory_order_relaxed);
}

// Up to the next huge-page boundary of each span in turn, until all are done.
void populateSideBySide(std::vector<Span> &spans)
{
    for (bool left = true; left;) {
        left = false;
        for (Span &span : spans) {
            if (span.at >= span.end)
                continue;
            const std::uintptr_t to = std::min(alignDown(span.at + kHugePage, kHugePage), span.end);
            populate(span.at, to);
            span.at = to;
            left = left || to < span.end;
        }
    }
}

#endif

} // namespace

PageWarmer::PageWarmer(const std::vector<Stage> &stages)
{
#if defined(MADV_HUGEPAGE) && defined(MADV_POPULATE_WRITE)
    std::vector<std::vector<Span>> spans;
    spans.reserve(stages.size());
    for (const Stage &stage : stages) {
        std::vector<Span> &stageSpans = spans.emplace_back();
        for (const Range &range : stage) {
            const auto begin = reinterpret_cast<std::uintptr_t>(range.begin);
            adviseHugePages(begin, begin + range.bytes);
            stageSpans.push_back({begin, begin + range.bytes});
        }
    }
    if (!g_canPopulate.load(std::memory_order_relaxed))
        return;
    try {
        m_thread = std::jthread([this, spans = std::move(spans)](std::stop_token stop) mutable {
            for (std::vector<Span> &stage : spans)
                populateSideBySide(stage);
            freeLeftovers(std::move(stop));
        });
    } catch (const std::system_error &) {
        // No thread to spare: the job faults its pages in itself.
    }
#else
    (void)stages;
#endif
}

void PageWarmer::drop(std::shared_ptr<void> leftovers)
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_leftovers = std::move(leftovers);
        m_hasLeftovers = true;
    }
    m_dropped.notify_one();
}

void PageWarmer::freeLeftovers(std::stop_token stop)
{
    std::shared_ptr<void> leftovers;
    {
        std::unique_lock lock(m_mutex);
        m_dropped.wait(lock, stop, [this] { return m_hasLeftovers; });
        leftovers = std::move(m_leftovers);
    }
    // Freed here, outside the lock.
    leftovers.reset();
}

} // namespace tarvolin
