// A wait of a coroutine that ends when its time is up or when the pause is destroyed. Made a
// child of the waiting object, it ends with that object, after the object's QPointers have
// cleared, so the coroutine wakes, sees its object gone and finishes instead of waiting for good.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <utility>

namespace tarvolin {

class Pause : public QObject
{
public:
    Pause(std::chrono::milliseconds length, QObject *parent) : QObject(parent)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(length);
        connect(&m_timer, &QTimer::timeout, this, &Pause::wake);
    }
    ~Pause() override { wake(); }

    // co_await pause->wait();
    struct Awaiter
    {
        Pause *pause;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting)
        {
            pause->m_waiting = waiting;
            pause->m_timer.start();
        }
        void await_resume() const noexcept {}
    };
    Awaiter wait() { return Awaiter{this}; }

private:
    void wake()
    {
        if (const std::coroutine_handle<> waiting = std::exchange(m_waiting, {}))
            waiting.resume();
    }

    QTimer m_timer;
    std::coroutine_handle<> m_waiting;
};

} // namespace tarvolin
