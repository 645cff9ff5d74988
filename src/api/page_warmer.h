// Readies fresh buffers that a long job is about to write: asks for huge pages behind them and has
// a thread of its own fault them in, so that the kernel zeroes them while the job runs rather than
// on its first write to each page. The same thread frees what the job leaves behind.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stop_token>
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

    // Has the thread free `leftovers` (say, the job's scratch buffers, which may be among the
    // ranges) once it is done with the pages, rather than the caller now; at once where there is
    // no thread. Once only.
    void drop(std::shared_ptr<void> leftovers);

    PageWarmer(const PageWarmer &) = delete;
    PageWarmer &operator=(const PageWarmer &) = delete;

private:
    // On the thread: waits for the leftovers, or to be stopped.
    void freeLeftovers(std::stop_token stop);

    std::mutex m_mutex;
    std::condition_variable_any m_dropped;
    std::shared_ptr<void> m_leftovers;
    bool m_hasLeftovers = false;
    // Last, so that it is joined before the members it uses go.
    std::jthread m_thread;
};

} // namespace tarvolin
