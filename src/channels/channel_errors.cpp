/*
 * Composes each failure's text at construction, so that what() names the channel, the method and
 * the reason. All three kinds hand it to ChannelError, which keeps the two names apart as well.
 */
#include "channels/channel_errors.h"

namespace tarvolin {

namespace {

std::string callName(const QString &channel, const QString &method)
{
    return channel.toStdString() + " " + method.toStdString();
}

} // namespace

ChannelError::ChannelError(QString channel, QString method, const std::string &what)
    : std::runtime_error(what), m_channel(std::move(channel)), m_method(std::move(method))
{
}

MissingHandler::MissingHandler(QString channel, QString method)
    : ChannelError(channel, method, callName(channel, method) + ": no handler on the channel")
{
}

NotImplemented::NotImplemented(QString channel, QString method)
    : ChannelError(channel, method, callName(channel, method) + ": not implemented")
{
}

// Code "busy" with message "later" ends the text in ": busy later"; an empty message adds no
// space. The base is built before the members, so both strings are read before they are moved.
MethodError::MethodError(QString channel, QString method, QString code, QString message,
                         ChannelValue details)
    : ChannelError(channel, method,
                   callName(channel, method) + ": " + code.toStdString()
                       + (message.isEmpty() ? "" : " " + message.toStdString())),
      m_code(std::move(code)), m_message(std::move(message)), m_details(std::move(details))
{
}

} // namespace tarvolin
