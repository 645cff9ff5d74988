/*
 * Carries protobuf signal messages over one participant's WebSocket and holds the participant's
 * info, filled in at construction. Binary frames are parsed and emitted as received(), and send()
 * serializes the other way. Whichever side ends the connection, control reaches onDisconnected(),
 * which emits closed() a single time.
 */
#include "voice/loopback_server/signal_session.h"

#include <QDateTime>

namespace tarvolin {

SignalSession::SignalSession(QWebSocket *socket, AccessGrant grant, QString sid, QObject *parent)
    : QObject(parent), m_socket(socket), m_grant(std::move(grant))
{
    socket->setParent(this);
    // No signal message comes near this; a larger one ends the connection (1009).
    socket->setMaxAllowedIncomingFrameSize(kMaxMessageBytes);
    socket->setMaxAllowedIncomingMessageSize(kMaxMessageBytes);
    m_info.set_sid(sid.toStdString());
    m_info.set_identity(m_grant.identity.toStdString());
    m_info.set_name(m_grant.name.toStdString());
    m_info.set_state(media_signal::ParticipantInfo::ACTIVE);
    m_info.set_joined_at(QDateTime::currentSecsSinceEpoch());
    m_info.set_version(1);
    auto *permission = m_info.mutable_permission();
    permission->set_can_subscribe(true);
    permission->set_can_publish(true);
    permission->set_can_publish_data(true);
    connect(socket, &QWebSocket::binaryMessageReceived, this, &SignalSession::onMessage);
    connect(socket, &QWebSocket::disconnected, this, &SignalSession::onDisconnected);
}

SignalSession::~SignalSession()
{
    // The socket is a child, deleted only in the QObject base destructor, when this class's
    // members are already gone; its signals must not reach the slots by then.
    if (m_socket)
        m_socket->disconnect(this);
}

void SignalSession::send(const media_signal::SignalResponse &response)
{
    if (m_closed || !m_socket)
        return;
    const std::string bytes = response.SerializeAsString();
    m_socket->sendBinaryMessage(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

void SignalSession::close()
{
    if (m_socket)
        m_socket->close();
    // Called directly so that closed() is emitted even if the socket no longer exists. A later
    // disconnected signal finds m_closed set and does nothing.
    onDisconnected();
}

void SignalSession::onMessage(const QByteArray &bytes)
{
    media_signal::SignalRequest request;
    // A message that does not parse is dropped: the client's next one may.
    if (m_closed || !request.ParseFromArray(bytes.constData(), int(bytes.size())))
        return;
    Q_EMIT received(request);
}

void SignalSession::onDisconnected()
{
    if (m_closed)
        return;
    // Set before the signal, so a handler that calls close() or send() again gets no second
    // closed() and sends nothing.
    m_closed = true;
    Q_EMIT closed();
}

} // namespace tarvolin
