/*
 * Plays the server's end of the WebSocket connections given to accept(), which numbers them from
 * 1. Entries stay in m_connections after a close, so a number keeps its meaning and its close code
 * can still be read. Client text frames collect in m_frames, and nextFrame() walks through them in
 * order. The JSON senders all go through send() to the newest connection.
 */
#include "support/fake_gateway.h"

#include "support/fake_problems.h"
#include "support/wait_until.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tarvolin {

FakeGateway::FakeGateway(QObject *parent) : QObject(parent) {}

void FakeGateway::accept(QWebSocket *socket)
{
    socket->setParent(this);
    m_connections.append({socket, std::nullopt});
    // Taken after the append, so the first connection is 1. The lambdas keep this number, not a
    // reference to the entry, because the list may move its entries as it grows.
    const int connection = connectionCount();
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, connection](const QString &text) { received(connection, text); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket, connection] {
        m_connections[connection - 1].closeCode = socket->closeCode();
        socket->deleteLater();
    });
    // refuse(2) closes the next two connections; INT_MAX is never counted down and so lasts until
    // admit(). A refused connection still takes a number and records its close code, but
    // connected() is not emitted for it.
    if (m_refusals > 0) {
        if (m_refusals != INT_MAX)
            --m_refusals;
        socket->close(QWebSocketProtocol::CloseCodeGoingAway);
        return;
    }
    Q_EMIT connected(connection);
}

void FakeGateway::received(int connection, const QString &text)
{
    ClientFrame frame{connection, text.toUtf8(), {}};
    try {
        frame.json = JsonValue::parse(frame.text);
    } catch (const FormatError &) {
        // kept as text only; the test decides whether that is a fault
    }
    // Stored before the signal, so a slot already finds the frame in frames().
    m_frames.append(frame);
    Q_EMIT frameReceived(frame);
}

QWebSocket *FakeGateway::newest() const
{
    // Null once the last socket is deleted, even if an older connection is still open.
    return m_connections.isEmpty() ? nullptr : m_connections.last().socket.data();
}

void FakeGateway::send(const QByteArray &text)
{
    // Before the first connection this passes 0, which sendTo() ignores as out of range.
    sendTo(connectionCount(), text);
}

void FakeGateway::sendTo(int connection, const QByteArray &text)
{
    if (connection < 1 || connection > connectionCount())
        return;
    if (QWebSocket *socket = m_connections[connection - 1].socket)
        socket->sendTextMessage(QString::fromUtf8(text));
}

void FakeGateway::sendBinary(const QByteArray &bytes)
{
    if (QWebSocket *socket = newest())
        socket->sendBinaryMessage(bytes);
}

void FakeGateway::hello(int heartbeatMs)
{
    // hello(30000) sends {"op":"hello","d":{"heartbeat_ms":30000}}.
    send(R"({"op":"hello","d":{"heartbeat_ms":)" + QByteArray::number(heartbeatMs) + "}}");
}

void FakeGateway::ack()
{
    send(R"({"op":"heartbeat_ack"})");
}

void FakeGateway::resumed()
{
    send(R"({"op":"resumed"})");
}

void FakeGateway::invalidSession()
{
    send(R"({"op":"invalid_session"})");
}

void FakeGateway::dispatch(const QString &t, const QByteArray &d, std::optional<std::int64_t> s)
{
    QJsonObject frame{{"op", "dispatch"}, {"t", t}};
    if (!d.isEmpty()) {
        const QJsonDocument data = QJsonDocument::fromJson(d);
        // If the handler returns after the report, the frame still goes out, with an empty object
        // as "d".
        if (!data.isObject())
            reportFakeProblem("dispatch data is not a JSON object: " + QString::fromUtf8(d));
        frame.insert("d", data.object());
    }
    // Tests for presence, not value, so a sequence of 0 is sent. The cast avoids an ambiguous
    // QJsonValue constructor where std::int64_t is long.
    if (s)
        frame.insert("s", qint64(*s));
    send(QJsonDocument(frame).toJson(QJsonDocument::Compact));
}

void FakeGateway::closeWith(int code)
{
    closeConnection(connectionCount(), code);
}

void FakeGateway::closeConnection(int connection, int code)
{
    if (connection < 1 || connection > connectionCount())
        return;
    // Only starts the closing; closeCode() has a value once the socket reports disconnected.
    if (QWebSocket *socket = m_connections[connection - 1].socket)
        socket->close(QWebSocketProtocol::CloseCode(code));
}

void FakeGateway::abortConnection(int connection)
{
    if (connection < 1 || connection > connectionCount())
        return;
    if (QWebSocket *socket = m_connections[connection - 1].socket)
        socket->abort();
}

void FakeGateway::refuse(int count)
{
    // Replaces the earlier count instead of adding to it, and leaves open connections alone.
    m_refusals = count;
}

void FakeGateway::admit()
{
    m_refusals = 0;
}

std::optional<int> FakeGateway::closeCode(int connection) const
{
    if (connection < 1 || connection > connectionCount())
        return std::nullopt;
    return m_connections[connection - 1].closeCode;
}

ClientFrame FakeGateway::nextFrame(int timeoutMs)
{
    if (!waitUntil([this] { return m_frames.size() > m_taken; }, timeoutMs))
        return {};
    // Moves an index and removes nothing, so frames() keeps the full record.
    return m_frames[m_taken++];
}

bool FakeGateway::waitForConnections(int count, int timeoutMs)
{
    return waitUntil([this, count] { return connectionCount() >= count; }, timeoutMs);
}

std::optional<int> FakeGateway::waitForClose(int connection, int timeoutMs)
{
    const auto ended = [this, connection] { return closeCode(connection).has_value(); };
    // The result is not needed: on time-out closeCode() is still none.
    [[maybe_unused]] const bool inTime = waitUntil(ended, timeoutMs);
    return closeCode(connection);
}

} // namespace tarvolin
