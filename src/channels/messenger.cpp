#include "channels/messenger.h"

#include <QPointer>
#include <QCoroTimer>

#include <chrono>

namespace tarvolin {

QCoro::Task<QByteArray> Messenger::send(QString channel, QByteArray message)
{
    QPointer self(this);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self)
        co_return {};
    // A copy, so that the handler stays alive even if it is replaced while it runs.
    const Handler handler = m_handlers.value(channel);
    if (!handler)
        co_return {};
    co_return co_await handler(std::move(message));
}

void Messenger::setHandler(const QString &channel, Handler handler)
{
    if (handler)
        m_handlers.insert(channel, std::move(handler));
    else
        m_handlers.remove(channel);
}

} // namespace tarvolin
