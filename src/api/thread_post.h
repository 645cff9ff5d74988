// How work from another thread (a native library's callbacks) reaches a QObject's thread: the
// foreign thread copies its data into the work, post() queues it and returns at once, and the
// work runs on the receiver's thread only while the receiver lives.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace tarvolin {

class ThreadPost
{
    struct State
    {
        std::mutex mutex;
        QObject *receiver = nullptr;   // none once the receiver is going
    };

public:
    // A member of the receiver, so it goes before the receiver's QObject does.
    explicit ThreadPost(QObject *receiver) : m_state(std::make_shared<State>())
    {
        m_state->receiver = receiver;
    }
    ~ThreadPost()
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->receiver = nullptr;
    }
    ThreadPost(const ThreadPost &) = delete;
    ThreadPost &operator=(const ThreadPost &) = delete;

    // What a foreign thread holds; copies may outlive the receiver.
    class Sender
    {
    public:
        // Queues `work` (which owns copies of everything it reads) to the receiver's thread. False
        // when the receiver is gone; work still queued when it goes is dropped with it.
        template<typename Work>
        bool post(Work work) const
        {
            static_assert(std::is_invocable_v<Work &>, "work takes no arguments");
            const std::lock_guard lock(m_state->mutex);
            if (!m_state->receiver)
                return false;
            QMetaObject::invokeMethod(m_state->receiver, std::move(work), Qt::QueuedConnection);
            return true;
        }

    private:
        friend class ThreadPost;
        explicit Sender(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        std::shared_ptr<State> m_state;
    };

    Sender sender() const { return Sender(m_state); }

private:
    std::shared_ptr<State> m_state;
};

} // namespace tarvolin
