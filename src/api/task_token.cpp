/*
 * Keeps one current token per thread in `running`, which Use swaps in and later restores; cancel()
 * and hold() together abort a reply whether it is held before or after the cancellation.
 */
#include "api/task_token.h"

#include "api/errors.h"

#include <utility>

namespace tarvolin {

namespace {

thread_local std::shared_ptr<TaskToken> running;

void queueAbort(QNetworkReply *reply)
{
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

}   // namespace

void TaskToken::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    for (const QPointer<QNetworkReply> &reply : std::exchange(m_replies, {})) {
        if (reply && !reply->isFinished())
            queueAbort(reply);
    }
}

void TaskToken::hold(QNetworkReply *reply)
{
    if (m_cancelled) {
        queueAbort(reply);
        return;
    }
    // Dropping replies that were already deleted keeps a long task's list from growing with each
    // request.
    m_replies.removeIf([](const QPointer<QNetworkReply> &held) { return held.isNull(); });
    m_replies.append(reply);
}

std::shared_ptr<TaskToken> TaskToken::current()
{
    return running;
}

void TaskToken::throwIfCancelled()
{
    if (running && running->isCancelled())
        throw Cancelled();
}

TaskToken::Use::Use(std::shared_ptr<TaskToken> token)
    : m_previous(std::exchange(running, std::move(token)))
{
}

TaskToken::Use::~Use()
{
    // Nested uses must end in reverse order, each restoring the token it displaced.
    running = std::move(m_previous);
}

} // namespace tarvolin
