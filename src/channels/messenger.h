// Carries encoded method calls between the app and the host, by channel name, inside the one
// process that holds both. A call reaches its handler on a later turn of the event loop, never
// from inside send(), so neither side is re-entered while it is still sending.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>

namespace tarvolin {

class Messenger : public QObject
{
    Q_OBJECT

public:
    // Takes the encoded call and produces the encoded answer.
    using Handler = std::function<QCoro::Task<QByteArray>(QByteArray message)>;

    using QObject::QObject;

    // The answer of the channel's handler; empty when no handler is registered for `channel`
    // (or the messenger is destroyed before the call is delivered). What the handler throws
    // fails the send.
    QCoro::Task<QByteArray> send(QString channel, QByteArray message);
    // Replaces the channel's handler; an empty handler removes it.
    void setHandler(const QString &channel, Handler handler);

private:
    QHash<QString, Handler> m_handlers;
};

} // namespace tarvolin
