// Runs coroutines and waits for conditions on the event loop, for the state tests.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

// Runs `task` for at most `timeoutMs`; gives its result or rethrows what it threw.
template<typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 1000)
{
    struct State
    {
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
        std::exception_ptr error;
        QEventLoop loop;
    };
    auto state = std::make_shared<State>();
    [](QCoro::Task<T> task, std::shared_ptr<State> state) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                state->value = true;
            } else {
                state->value = co_await std::move(task);
            }
        } catch (...) {
            state->error = std::current_exception();
        }
        state->loop.quit();
    }(std::move(task), state);
    if (!state->value && !state->error) {
        QTimer::singleShot(timeoutMs, &state->loop, &QEventLoop::quit);
        state->loop.exec();
    }
    if (state->error)
        std::rethrow_exception(state->error);
    if (!state->value)
        throw std::runtime_error("the task did not finish in time");
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

// Runs the event loop until `done()` holds or `timeoutMs` pass; gives whether it held.
template<typename Predicate>
bool waitUntil(Predicate done, int timeoutMs = 1000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}
