// One result that several callers wait for: the answer of one request, handed to everyone who
// asks while it is pending and after it came. A failure is handed out the same way.
#pragma once

#include "state/latch.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tarvolin {

template<typename T>
class SharedResult
{
public:
    using Ptr = std::shared_ptr<SharedResult>;

    bool isDone() const { return m_finished; }
    bool hasFailed() const { return isDone() && m_error != nullptr; }

    // The value, once there; rethrows the failure.
    QCoro::Task<T> get()
    {
        const Ptr keep = m_self.lock();   // the result outlives the wait of its last caller
        co_await m_done.wait();
        if (m_error)
            std::rethrow_exception(m_error);
        T copy = *m_value;
        co_return copy;
    }

    // Waits for the end, whatever it was; never throws.
    QCoro::Task<> settled()
    {
        const Ptr keep = m_self.lock();
        co_await m_done.wait();
    }

    // Only once done and not failed.
    const T &value() const { return *m_value; }

    // Runs `task` to its end; `done` is called with the result once it is in, before any waiting
    // caller resumes.
    static Ptr start(QCoro::Task<T> task, std::function<void(const Ptr &)> done = {})
    {
        Ptr result(new SharedResult);
        result->m_self = result;
        [[maybe_unused]] auto running = result->settle(std::move(task), std::move(done));
        return result;
    }

private:
    SharedResult() = default;

    QCoro::Task<> settle(QCoro::Task<T> task, std::function<void(const Ptr &)> done)
    {
        const Ptr keep = m_self.lock();
        try {
            m_value = co_await std::move(task);
        } catch (...) {
            m_error = std::current_exception();
        }
        m_finished = true;
        if (done)
            done(keep);
        m_done.open();
    }

    std::weak_ptr<SharedResult> m_self;
    std::optional<T> m_value;
    std::exception_ptr m_error;
    bool m_finished = false;   // set before `done` runs, the latch opened after
    Latch m_done;
};

} // namespace tarvolin
