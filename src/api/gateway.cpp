/*
 * Keeps one WebSocket session with the backend going. open() makes a socket whose messages go
 * through frame(): a hello starts the heartbeat and is answered with a resume or an identify, a
 * dispatch updates the session state and is published as an event. When the socket ends, dropped()
 * lets go of it and, unless the account is signed out, starts the timer that calls open() again.
 * The session id and last sequence number outlive the socket, so the next hello can resume.
 * Signals pass through the event loop, and close() silences those still queued.
 */
#include "api/gateway.h"

#include "api/http_answer.h"
#include "api/logging.h"
#include "api/ordered_json.h"

#include "api/web_socket_client.h"

#include <QRandomGenerator>

#include <algorithm>
#include <climits>
#include <cmath>

namespace tarvolin {

namespace {

constexpr int kClosedByClient = 1000;
constexpr int kTooBig = 1009;
constexpr int kMissedAck = 4000;

// A client frame: "op" first, then "d" (absent when empty) with its keys in the order given.
QByteArray clientFrame(const char *op, const OrderedJsonObject &d = {})
{
    OrderedJsonObject out;
    out.insert(QStringLiteral("op"), QString::fromLatin1(op));
    if (!d.isEmpty())
        out.insert(QStringLiteral("d"), d);
    return out.toJson();
}
constexpr int kSignedOut = 4004;
constexpr int kSessionLost = 4009;

const JsonValue &emptyObject()
{
    static const JsonValue empty = JsonValue::parse("{}");
    return empty;
}

int randomReconnectDelay(int attempts)
{
    return gatewayReconnectDelay(attempts, QRandomGenerator::global()->generateDouble());
}

} // namespace

int gatewayReconnectDelay(int attempts, double r)
{
    // Attempts 0, 1, 4 and 5 give 1, 2, 16 and 30 s: the exponent stops at 5, and the outer limit
    // cuts its 32 s to 30.
    const double seconds = std::min(std::exp2(std::min(attempts, 5)), 30.0);
    // The factor runs from 0.5 to just under 1: two attempts with r = 0.5 give 4000 * 0.75 = 3000
    // ms.
    return int(std::lround(seconds * 1000 * (0.5 + r / 2)));
}

Gateway::Gateway(QUrl address, QString token, ReconnectDelay reconnectDelay, QObject *parent)
    : QObject(parent), m_address(std::move(address)), m_token(std::move(token)),
      m_reconnectDelay(reconnectDelay ? std::move(reconnectDelay) : randomReconnectDelay),
      m_frameLimit(kMaxAnswerBytes)
{
    // A READY's text is freed before its listeners build the store: in a hole of the heap, the
    // store's allocations would fill its pages rather than new ones, leaving the heap fragmented.
    JsonValue::mapLargeBuffersApart();
    connect(&m_heartbeatTimer, &QTimer::timeout, this, &Gateway::heartbeat);
    // Each lost connection gets one try; dropped() arms the timer again if that one ends too.
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &Gateway::open);
}

Gateway::~Gateway()
{
    // The socket is destroyed with its parent after this body; it must not call back into a
    // half-destroyed gateway.
    if (m_socket)
        m_socket->disconnect(this);
}

void Gateway::open()
{
    // Keeps to one socket at a time, and to none once close() has run.
    if (m_closed || m_socket)
        return;
    auto *socket = new WebSocketClient(m_frameLimit, this);
    m_socket = socket;
    connect(socket, &WebSocketClient::textMessage, this, &Gateway::frame);
    // The lambda carries its own socket, so dropped() can tell whether the one that ended is still
    // the current one.
    connect(socket, &WebSocketClient::ended, this,
            [this, socket](std::optional<int> code) { dropped(socket, code); });
    socket->open(m_address);
}

void Gateway::typing(const QString &channelId)
{
    send(clientFrame("typing", OrderedJsonObject().insert("channel_id", channelId)));
}

void Gateway::voice(bool mute, bool deaf)
{
    send(clientFrame("voice", OrderedJsonObject().insert("self_mute", mute).insert("self_deaf", deaf)));
}

void Gateway::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_heartbeatTimer.stop();
    m_reconnectTimer.stop();
    // The socket is cut off from this object but not destroyed yet: it still has to send its
    // close, and deletes itself once it reports its end.
    if (WebSocketClient *socket = m_socket) {
        m_socket = nullptr;
        socket->disconnect(this);
        connect(socket, &WebSocketClient::ended, socket, &QObject::deleteLater);
        socket->close(kClosedByClient);
    }
}

void Gateway::frame(const QByteArray &text)
{
    try {
        const JsonValue frame = JsonValue::parse(text);
        if (!frame.isObject())
            return;
        const JsonValue op = frame["op"];
        if (!op.isText())
            return;
        const std::string_view name = op.textView();
        if (name == "hello") {
            hello(frame["d"]);
        } else if (name == "heartbeat_ack") {
            m_acked = true;
        } else if (name == "resumed") {
            m_attempts = 0;
            set(GatewayStatus::Ready);
        } else if (name == "invalid_session") {
            // The connection is left as it is; with no session id, the next hello identifies
            // instead of resuming.
            m_sessionId.reset();
            m_seq = 0;
        } else if (name == "dispatch") {
            dispatch(frame);
        }
    } catch (const FormatError &error) {
        // A frame we cannot read changes nothing; the connection stays.
        qCWarning(lcGateway).noquote() << "ignored a frame:" << error.what();
    }
}

void Gateway::hello(const JsonValue &data)
{
    const std::int64_t period = data["heartbeat_ms"].integer();
    // A new connection owes no acknowledgement. A false left over from the last one would make the
    // first heartbeat close it.
    m_acked = true;
    m_heartbeatTimer.start(int(std::clamp<std::int64_t>(period, 0, INT_MAX)));
    if (m_sessionId) {
        send(clientFrame("resume", OrderedJsonObject()
                                 .insert("token", m_token)
                                 .insert("session_id", *m_sessionId)
                                 .insert("seq", qint64(m_seq))));
    } else {
        send(clientFrame("identify", OrderedJsonObject().insert("token", m_token)));
    }
}

void Gateway::dispatch(const JsonValue &frame)
{
    // Read the whole frame before acting on it, so that a malformed one changes nothing.
    QString t = frame["t"].text();
    JsonValue d = frame["d"];
    if (d.isNull())
        d = emptyObject();
    else if (!d.isObject())
        d.fail("not an object");
    const std::optional<std::int64_t> s = frame["s"].optInteger();
    std::optional<QString> sessionId;
    if (t == u"READY")
        sessionId = d["session_id"].optText();

    // A frame without a number leaves the last one standing, since that is what a resume reports.
    if (s)
        m_seq = *s;
    if (t == u"READY") {
        m_sessionId = std::move(sessionId);
        m_attempts = 0;
        set(GatewayStatus::Ready);
    }
    // The Ready status was queued just before, so listeners hear of it ahead of the READY event.
    publish(GatewayEvent{std::move(t), std::move(d)});
}

void Gateway::heartbeat()
{
    // Each beat needs the answer to the one before: with a 40 s period, a beat sent at 40 s and
    // still unanswered at 80 s closes the socket.
    if (m_acked) {
        m_acked = false;
        send(clientFrame("heartbeat"));
    } else if (m_socket) {
        qCInfo(lcGateway) << "heartbeat not acknowledged, closing";
        m_socket->close(kMissedAck);
    }
}

void Gateway::send(const QByteArray &json)
{
    // Without a socket the frame is dropped, not kept for the next connection.
    if (m_socket)
        m_socket->sendText(json);
}

void Gateway::dropped(WebSocketClient *socket, std::optional<int> code)
{
    if (socket != m_socket)
        return;
    m_heartbeatTimer.stop();
    socket->disconnect(this);
    // This runs inside the socket's own signal, so deleting it at once would destroy the object
    // that is still emitting.
    socket->deleteLater();
    m_socket = nullptr;
    qCDebug(lcGateway) << "connection ended, code" << (code ? *code : -1);
    if (code == kTooBig)
        qCWarning(lcGateway) << "refused a frame larger than" << m_frameLimit << "bytes";
    if (code == kSignedOut) {
        set(GatewayStatus::SignedOut);
        // No timer was started, so the gateway stays down unless open() is called again.
        return;
    }
    // Other codes that reach this point keep the session, and the next hello tries to resume it.
    if (code == kSessionLost) {
        m_sessionId.reset();
        m_seq = 0;
    }
    set(GatewayStatus::Reconnecting);
    // The count is read before it grows: the first drop after a Ready waits as attempt 0, the next
    // as attempt 1.
    m_reconnectTimer.start(m_reconnectDelay(m_attempts));
    ++m_attempts;
}

void Gateway::set(GatewayStatus status)
{
    // status() changes at once while the signal waits its turn, so a listener may be handed an
    // older status than status() returns. m_closed is checked on delivery, to catch a close() made
    // in between.
    m_status = status;
    QMetaObject::invokeMethod(
        this,
        [this, status] {
            if (!m_closed)
                Q_EMIT statusChanged(status);
        },
        Qt::QueuedConnection);
}

void Gateway::publish(GatewayEvent event)
{
    QMetaObject::invokeMethod(
        this,
        [this, event = std::move(event)] {
            if (!m_closed)
                Q_EMIT this->event(event);
        },
        Qt::QueuedConnection);
}

} // namespace tarvolin
