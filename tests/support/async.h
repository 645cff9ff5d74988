// Runs coroutines and waits for conditions inside tests, spinning the event loop for a bounded
// time so that sockets and timers keep working.
#pragma once

#include "support/wait_until.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace tarvolin {

// Thrown by runTask when the task is still running at its time-out (the test has failed then).
class TaskStillRunning : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
template<typename T>
struct TaskOutcome
{
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    std::exception_ptr error;
    bool done = false;
    QPointer<QEventLoop> loop;
};

template<typename T>
QCoro::Task<> settle(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome->value = co_await std::move(task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    if (outcome->loop)
        outcome->loop->quit();
}
} // namespace detail

// Runs `task` to its end and gives its result, rethrowing what it threw. A task still running
// after `timeoutMs` fails the test and throws TaskStillRunning.
template<typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = patienceMs)
{
    auto outcome = std::make_shared<detail::TaskOutcome<T>>();
    [[maybe_unused]] auto running = detail::settle(std::move(task), outcome);
    if (!outcome->done) {
        QEventLoop loop;
        outcome->loop = &loop;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!outcome->done) {
        ADD_FAILURE() << "task still running after " << timeoutMs << " ms";
        throw TaskStillRunning("task still running");
    }
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

} // namespace tarvolin
