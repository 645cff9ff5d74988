// Waits for one network reply within a time limit and tells an HTTP answer (of any status) from
// a time-out or a broken exchange.
#pragma once

#include <QByteArray>

#include <QCoroTask>

#include <chrono>

class QNetworkReply;

namespace tarvolin {

struct HttpAnswer
{
    int status = 0;
    QByteArray body;
};

// The largest answer body read: a broken or hostile server must not make the client take in
// hundreds of megabytes. The largest accounts' READY is a few.
constexpr qint64 kMaxAnswerBytes = qint64(64) << 20;

// Whether the limit covers only the wait for the status line and headers, or the whole exchange.
enum class LimitScope { Head, Whole };

// Takes `reply` over (it is deleted later) and waits until it has finished. Throws TimeoutError
// when the limit passes first (the reply is aborted), FormatError when the body grows beyond
// `maxBody` bytes (aborted as well) and TransportError when no whole answer came. The reply
// belongs to the current task: it is aborted when the task is cancelled, which throws Cancelled.
QCoro::Task<HttpAnswer> answerOf(QNetworkReply *reply, std::chrono::milliseconds limit,
                                 LimitScope scope, qint64 maxBody = kMaxAnswerBytes);

} // namespace tarvolin
