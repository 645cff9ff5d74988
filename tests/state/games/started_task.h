// A task started without waiting for it, whose end the test waits for later.
#pragma once

#include "support/async.h"

#include <memory>

namespace tarvolin {

template<typename T>
class Started
{
public:
    explicit Started(QCoro::Task<T> task) : m_outcome(std::make_shared<detail::TaskOutcome<T>>())
    {
        [[maybe_unused]] auto running = detail::settle(std::move(task), m_outcome);
    }

    bool isDone() const { return m_outcome->done; }
    // Waits for the end and gives the result, rethrowing what the task threw.
    T result()
    {
        if (!waitUntil([this] { return m_outcome->done; }))
            throw TaskStillRunning("task still running");
        if (m_outcome->error)
            std::rethrow_exception(m_outcome->error);
        if constexpr (!std::is_void_v<T>)
            return *m_outcome->value;
    }

private:
    std::shared_ptr<detail::TaskOutcome<T>> m_outcome;
};

} // namespace tarvolin
