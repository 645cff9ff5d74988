/*
 * Turns method calls into bytes for the messenger, and replies back into results or exceptions. A
 * call is encoded by invoke(), carried by the messenger, decoded and answered in answerCall(), and
 * its reply is sorted out by resultOf(). The two sides share only the channel name and the codec.
 */
#include "channels/method_channel.h"

namespace tarvolin {

namespace {

// The handler is taken by value so that the coroutine frame owns a copy, which survives a
// setHandler() that replaces the stored one mid-call.
QCoro::Task<QByteArray> answerCall(MethodChannel::Handler handler, QByteArray message)
{
    MethodCall call = MethodCodec::decodeCall(message);
    const MethodAnswer answer = co_await handler(std::move(call.method), std::move(call.arguments));
    co_return MethodCodec::encodeAnswer(answer);
}

ChannelValue resultOf(const QString &channel, const QString &method, const QByteArray &reply)
{
    // An encoded answer has at least its kind byte, so an empty reply is never an answer, not even
    // NotImplemented.
    if (reply.isEmpty())
        throw MissingHandler(channel, method);
    MethodAnswer answer = MethodCodec::decodeAnswer(reply);
    switch (answer.kind) {
    case MethodAnswer::Kind::Success:
        break;
    case MethodAnswer::Kind::NotImplemented:
        throw NotImplemented(channel, method);
    case MethodAnswer::Kind::Error:
        throw MethodError(channel, method, std::move(answer.code), std::move(answer.message),
                          std::move(answer.details));
    }
    return std::move(answer.value);
}

} // namespace

MethodChannel::MethodChannel(QString name, Messenger &messenger)
    : m_name(std::move(name)), m_messenger(messenger)
{
}

QCoro::Task<ChannelValue> MethodChannel::invoke(QString method, ChannelValue arguments) const
{
    // Nothing of this channel is touched after the await: it may be gone by then.
    const QString channel = m_name;
    // Encoded outside the co_await: g++ 12 destroys an aggregate built in braces inside a co_await
    // expression twice.
    QByteArray call = MethodCodec::encodeCall({method, std::move(arguments)});
    const QByteArray reply = co_await m_messenger.send(channel, std::move(call));
    co_return resultOf(channel, method, reply);
}

MethodChannel::~MethodChannel()
{
    // A channel that only invokes must not remove a handler installed under the same name by
    // another object.
    if (m_answers)
        m_messenger.setHandler(m_name, {});
}

void MethodChannel::setHandler(Handler handler)
{
    // Read before the lambda below moves the handler out.
    m_answers = bool(handler);
    Messenger::Handler answering;
    if (handler) {
        answering = [handler = std::move(handler)](QByteArray message) {
            return answerCall(handler, std::move(message));
        };
    }
    m_messenger.setHandler(m_name, std::move(answering));
}

} // namespace tarvolin
