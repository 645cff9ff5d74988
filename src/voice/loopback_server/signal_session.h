// One participant's signal connection: the WebSocket of binary signal messages, the grant it was
// let in with and what the room knows of the participant.
#pragma once

#include "voice/loopback_server/access_token.h"

#include "voice/loopback_server/signal.pb.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWebSocket>

namespace tarvolin {

class SignalSession : public QObject
{
    Q_OBJECT

public:
    static constexpr quint64 kMaxMessageBytes = 256 * 1024;

    // Takes `socket` over.
    SignalSession(QWebSocket *socket, AccessGrant grant, QString sid, QObject *parent = nullptr);
    ~SignalSession() override;

    const AccessGrant &grant() const { return m_grant; }
    media_signal::ParticipantInfo &info() { return m_info; }
    const media_signal::ParticipantInfo &info() const { return m_info; }

    // The client's id of each published track, by the track's sid, and the ids that the
    // participant's last offer sends: what tells an unpublished track.
    QHash<QString, QString> &trackCids() { return m_trackCids; }
    QSet<QString> &offeredCids() { return m_offeredCids; }

    void send(const media_signal::SignalResponse &response);
    // Ends the connection; `closed()` follows once.
    void close();

Q_SIGNALS:
    void received(const media_signal::SignalRequest &request);
    void closed();

private:
    void onMessage(const QByteArray &bytes);
    void onDisconnected();

    QPointer<QWebSocket> m_socket;
    AccessGrant m_grant;
    media_signal::ParticipantInfo m_info;
    QHash<QString, QString> m_trackCids;
    QSet<QString> m_offeredCids;
    bool m_closed = false;
};

} // namespace tarvolin
