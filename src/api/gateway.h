// The one WebSocket connection through which the backend pushes events to a signed-in account:
// identifies or resumes, keeps the connection alive with heartbeats, reconnects with a growing,
// jittered delay and hands every dispatched event to its listeners.
#pragma once

#include "api/json_value.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>


namespace tarvolin {

class WebSocketClient;

// One dispatched event.
struct GatewayEvent
{
    QString t;     // the event name, "READY", "MESSAGE_CREATE", ...
    JsonValue d;   // the event's data; an empty object when the frame had none
};

enum class GatewayStatus { Connecting, Ready, Reconnecting, SignedOut };

// The delay before reconnect attempt `attempts` (0 for the first after a good connection), in
// milliseconds, for `r` in [0, 1): doubles from 0.5-1 s up to 15-30 s.
int gatewayReconnectDelay(int attempts, double r);

class Gateway : public QObject
{
    Q_OBJECT
public:
    // Milliseconds to wait before the reconnect that follows `attempts` failed ones.
    using ReconnectDelay = std::function<int(int attempts)>;

    // Connects nothing yet. `reconnectDelay` defaults to the jittered delay above.
    Gateway(QUrl address, QString token, ReconnectDelay reconnectDelay = {},
            QObject *parent = nullptr);
    ~Gateway() override;

    GatewayStatus status() const { return m_status; }
    // The largest frame read, in bytes; a larger one ends the connection with 1009 before it is
    // taken in. The same as for a REST answer unless a test lowers it.
    void setFrameLimit(qint64 bytes) { m_frameLimit = bytes; }

    // Opens a connection; called once by its owner, later by the reconnect timer.
    void open();
    void typing(const QString &channelId);
    void voice(bool mute, bool deaf);
    // Ends the gateway for good: closes the connection with 1000, never reconnects, emits nothing
    // more.
    void close();

Q_SIGNALS:
    // Both are emitted shortly after the frame that caused them, strictly in the order they
    // happened; statusChanged also repeats an unchanged status.
    void event(const GatewayEvent &event);
    void statusChanged(GatewayStatus status);

private:
    void frame(const QByteArray &text);
    void hello(const JsonValue &data);
    void dispatch(const JsonValue &frame);
    void heartbeat();
    void send(const QByteArray &json);
    void dropped(WebSocketClient *socket, std::optional<int> code);
    void set(GatewayStatus status);
    void publish(GatewayEvent event);

    const QUrl m_address;
    const QString m_token;
    const ReconnectDelay m_reconnectDelay;
    GatewayStatus m_status = GatewayStatus::Connecting;
    QPointer<WebSocketClient> m_socket;
    QTimer m_heartbeatTimer;
    QTimer m_reconnectTimer;
    std::optional<QString> m_sessionId;
    std::int64_t m_seq = 0;
    int m_attempts = 0;
    qint64 m_frameLimit;
    bool m_acked = true;
    bool m_closed = false;
};

} // namespace tarvolin
