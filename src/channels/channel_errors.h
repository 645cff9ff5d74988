// Why a call on a method channel gave no result. Callers that can do without a host service catch
// ChannelError; MissingHandler and NotImplemented tell an absent service from a refusing one.
#pragma once

#include "channels/channel_value.h"

#include <QString>

#include <stdexcept>
#include <string>

namespace tarvolin {

class ChannelError : public std::runtime_error
{
public:
    ChannelError(QString channel, QString method, const std::string &what);

    const QString &channel() const { return m_channel; }
    const QString &method() const { return m_method; }

private:
    QString m_channel;
    QString m_method;
};

// Nobody answered: no handler is registered for the channel.
class MissingHandler : public ChannelError
{
public:
    MissingHandler(QString channel, QString method);
};

// The handler does not know the method.
class NotImplemented : public ChannelError
{
public:
    NotImplemented(QString channel, QString method);
};

// The handler answered with an error.
class MethodError : public ChannelError
{
public:
    MethodError(QString channel, QString method, QString code, QString message, ChannelValue details);

    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }
    const ChannelValue &details() const { return m_details; }

private:
    QString m_code;
    QString m_message;
    ChannelValue m_details;
};

} // namespace tarvolin
