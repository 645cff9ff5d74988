#include "api/http_answer.h"

#include "api/errors.h"
#include "api/task_token.h"

#include <QMetaEnum>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <coroutine>
#include <memory>

namespace tarvolin {

namespace {

// Qt reports failing statuses as errors of its content, protocol and server families; those are
// still answers. Everything else (and a failed parse or a lost body) means no whole answer came.
bool isAnswer(const QNetworkReply &reply)
{
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::NoError)
        return true;
    return error >= QNetworkReply::ContentAccessDenied
           && error <= QNetworkReply::UnknownServerError
           && error != QNetworkReply::ProtocolFailure && error != QNetworkReply::ContentReSendError;
}

// The address for messages: a pre-signed query is a secret.
std::string shown(const QNetworkReply &reply)
{
    return reply.url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toStdString();
}

// Waits for the reply to finish and resumes with the waiting task's token current again.
struct Finished
{
    QNetworkReply *reply;
    std::shared_ptr<TaskToken> token;

    bool await_ready() const noexcept { return reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        QObject::connect(
            reply, &QNetworkReply::finished, reply,
            [waiting, token = token] {
                const TaskToken::Use use(token);
                waiting.resume();
            },
            Qt::SingleShotConnection);
    }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<HttpAnswer> answerOf(QNetworkReply *reply, std::chrono::milliseconds limit,
                                 LimitScope scope, qint64 maxBody)
{
    const QPointer<QNetworkReply> guard(reply);
    const auto release = qScopeGuard([guard] {
        if (guard)
            guard->deleteLater();
    });
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    // The abort is queued: it finishes the reply, which resumes this coroutine, which must not
    // destroy the timer while the timer is still emitting.
    QObject::connect(&timer, &QTimer::timeout, reply, [reply, &timedOut] {
        timedOut = true;
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    if (scope == LimitScope::Head)
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &timer, &QTimer::stop);
    // A body announced or grown beyond the limit is not read on.
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, maxBody, &tooLarge](qint64 received, qint64 total) {
                         if (tooLarge || (received <= maxBody && total <= maxBody))
                             return;
                         tooLarge = true;
                         QMetaObject::invokeMethod(reply, &QNetworkReply::abort,
                                                   Qt::QueuedConnection);
                     });
    const std::shared_ptr<TaskToken> token = TaskToken::current();
    if (token)
        token->hold(reply);
    timer.start(limit);

    // A local, not a braced temporary: g++ 12 would destroy the temporary twice.
    const Finished finished{reply, token};
    co_await finished;

    // Whatever came, a cancelled task only learns that it was cancelled.
    if (token && token->isCancelled())
        throw Cancelled();

    const auto refuseLarge = [&] {
        throw FormatError({}, shown(*reply) + ": answer larger than " + std::to_string(maxBody)
                                  + " bytes");
    };
    if (tooLarge)
        refuseLarge();

    // An answer that beat the queued abort still counts.
    if (timedOut && reply->error() == QNetworkReply::OperationCanceledError) {
        throw TimeoutError(shown(*reply) + ": no answer within " + std::to_string(limit.count())
                           + " ms");
    }
    if (!isAnswer(*reply)) {
        const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
        throw TransportError(shown(*reply) + ": " + (name ? name : "failed"));
    }
    if (reply->bytesAvailable() > maxBody)
        refuseLarge();
    HttpAnswer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                      reply->readAll()};
    // Qt sometimes finishes a reply whose connection closed inside the body as if it were whole.
    // Content-Length is left only where it counts the bytes we read (Qt drops it when it inflates).
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && answer.body.size() < length.toLongLong())
        throw TransportError(shown(*reply) + ": body cut short");
    co_return answer;
}

} // namespace tarvolin
