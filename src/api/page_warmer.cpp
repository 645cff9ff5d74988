#include "api/page_warmer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>
#include <vector>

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

// Over the whole buffer, so that what the job writes past the expected part still comes in huge
// pages; the part before the buffer's first huge-page boundary stays in small pages.
void adviseHugePages(std::uintptr_t begin, std::uintptr_t end)
{
    const std::uintptr_t from = alignUp(begin, kHugePage);
    const std::uintptr_t to = alignDown(end, kHugePage);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}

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

#endif

} // namespace

PageWarmer::PageWarmer(std::initializer_list<Range> ranges)
{
#if defined(MADV_HUGEPAGE) && defined(MADV_POPULATE_WRITE)
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> spans;
    spans.reserve(ranges.size());
    for (const Range &range : ranges) {
        const auto begin = reinterpret_cast<std::uintptr_t>(range.begin);
        adviseHugePages(begin, begin + range.capacity);
        spans.emplace_back(begin, begin + std::min(range.expected, range.capacity));
    }
    if (!g_canPopulate.load(std::memory_order_relaxed))
        return;
    try {
        m_thread = std::jthread([spans = std::move(spans)] {
            for (const auto &[begin, end] : spans)
                populate(begin, end);
        });
    } catch (const std::system_error &) {
        // No thread to spare: the job faults its pages in itself.
    }
#else
    (void)ranges;
#endif
}

} // namespace tarvolin
