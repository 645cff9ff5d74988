// The cancellation state of one running task. The token of the task that runs now is current on
// its thread; the reply waits of answerOf() make it current again when they resume, so a task's
// later requests join it too. After any other wait (a timer, a dialog) no token is current.
#pragma once

#include <QList>
#include <QNetworkReply>
#include <QPointer>

#include <memory>
#include <utility>

namespace tarvolin {

class TaskToken
{
public:
    bool isCancelled() const { return m_cancelled; }
    // Marks the task cancelled and aborts its requests in flight. The aborts are queued, so the
    // task resumes (with Cancelled) only from the event loop, never inside its owner's destructor.
    void cancel();
    // Aborts `reply` when the task is cancelled.
    void hold(QNetworkReply *reply);

    // The token of the task running on this thread; none outside owned tasks.
    static std::shared_ptr<TaskToken> current();
    // Throws Cancelled when the current task is cancelled.
    static void throwIfCancelled();

    // Makes `token` current until it goes out of scope.
    class Use
    {
    public:
        explicit Use(std::shared_ptr<TaskToken> token);
        ~Use();
        Use(const Use &) = delete;
        Use &operator=(const Use &) = delete;

    private:
        std::shared_ptr<TaskToken> m_previous;
    };

private:
    bool m_cancelled = false;
    QList<QPointer<QNetworkReply>> m_replies;
};

// Calls `begin`, which starts a task, with no token current: work shared by several callers
// belongs to none of them, so cancelling one caller leaves it running for the others.
template<typename Begin>
auto unowned(Begin &&begin)
{
    const TaskToken::Use none(nullptr);
    return std::forward<Begin>(begin)();
}

} // namespace tarvolin
