// Starts a task that nobody awaits: it runs to its end, and whatever it throws is logged instead
// of vanishing. Only for work that lives as long as the program; everything else is started
// through the TaskScope of the object that owns it.
#pragma once

#include <QString>

#include <QCoroTask>

#include <cstddef>
#include <exception>

namespace tarvolin {

namespace detail {
// Logs the failure of the task `what`; a cancellation is no failure and stays quiet.
void reportFailure(const QString &what, std::exception_ptr failure);

// `keep` lives as long as the task does (the token of an owned task).
template<typename T, typename Keep = std::nullptr_t>
QCoro::Task<> guarded(QCoro::Task<T> task, QString what, [[maybe_unused]] Keep keep = nullptr)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportFailure(what, std::current_exception());
    }
}
} // namespace detail

// `what` opens the log line, with its area's prefix ("alerts: mark read").
template<typename T>
void detach(QCoro::Task<T> task, QString what)
{
    [[maybe_unused]] auto running = detail::guarded(std::move(task), std::move(what));
}

} // namespace tarvolin
