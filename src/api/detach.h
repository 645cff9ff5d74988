// Starts a task that nobody awaits: it runs to its end, and whatever it throws is logged instead
// of vanishing.
#pragma once

#include "api/logging.h"

#include <QString>

#include <QCoroTask>

#include <exception>

namespace detail {
template<typename T>
QCoro::Task<> guarded(QCoro::Task<T> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        qCWarning(lcTasks).noquote() << what << "failed:" << error.what();
    } catch (...) {
        qCWarning(lcTasks).noquote() << what << "failed with an unknown error";
    }
}
} // namespace detail

// `what` opens the log line, with its area's prefix ("alerts: mark read").
template<typename T>
void detach(QCoro::Task<T> task, QString what)
{
    [[maybe_unused]] auto running = detail::guarded(std::move(task), std::move(what));
}
