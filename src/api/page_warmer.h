// Readies fresh buffers that a long job is about to write: asks for huge pages behind them and has
// a thread of its own fault them in, so that the kernel zeroes them while the job runs rather than
// on its first write to each page.
#pragma once

#include <cstddef>
#include <thread>
#include <vector>

namespace tarvolin {

class PageWarmer
{
public:
    // The part of a buffer the job is expected to write, from its start.
    struct Range
    {
        void *begin;
        std::size_t bytes;
    };

    // Buffers the job writes side by side, from their starts.
    using Stage = std::vector<Range>;

    // Starts on `stages`, in the order the job reaches them; the buffers of one stage are faulted
    // in a huge page of each in turn. Where the system cannot fault pages in ahead, or no thread
    // can be started, the job faults them in itself as it writes.
    explicit PageWarmer(const std::vector<Stage> &stages);
    // Waits for the thread: the ranges must stay mapped until then.
    ~PageWarmer() = default;

    PageWarmer(const PageWarmer &) = delete;
    PageWarmer &operator=(const PageWarmer &) = delete;

private:
    std::jthread m_thread;
};

} // namespace tarvolin
