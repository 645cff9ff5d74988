// A named channel of method calls over a Messenger, in the standard method codec. The calling
// side invokes; the answering side installs a handler.
#pragma once

#include "channels/channel_errors.h"
#include "channels/channel_value.h"
#include "channels/messenger.h"
#include "channels/method_codec.h"

#include <QString>

#include <QCoroTask>

#include <functional>

namespace tarvolin {

class MethodChannel
{
public:
    using Handler = std::function<QCoro::Task<MethodAnswer>(QString method, ChannelValue arguments)>;

    // The messenger outlives the channel.
    MethodChannel(QString name, Messenger &messenger);
    // Removes the handler this channel installed, since it may refer to what dies with it.
    ~MethodChannel();
    Q_DISABLE_COPY_MOVE(MethodChannel)

    const QString &name() const { return m_name; }

    // The handler's result; throws MissingHandler when nobody answers, NotImplemented when the
    // handler does not know `method`, MethodError for an error answer and CodecError for an
    // answer that does not decode.
    QCoro::Task<ChannelValue> invoke(QString method, ChannelValue arguments = {}) const;

    // Answers the calls that arrive on this channel's name; an empty handler removes it. One
    // channel object answers a name.
    void setHandler(Handler handler);

private:
    QString m_name;
    Messenger &m_messenger;
    bool m_answers = false;
};

} // namespace tarvolin
