// The gateway half of the fake backend: takes over WebSocket connections made to /gateway,
// records what the client sends and plays the server's side on command.
#pragma once

#include "api/json_value.h"
#include "support/wait_until.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebSocket>

#include <climits>
#include <cstdint>
#include <optional>

namespace tarvolin {

// One frame that the client sent.
struct ClientFrame
{
    int connection = 0;   // which connection it came on, counting from 1; 0 when none came
    QByteArray text;      // exactly as sent
    JsonValue json;       // absent when the text was not JSON
};

class FakeGateway : public QObject
{
    Q_OBJECT
public:
    explicit FakeGateway(QObject *parent = nullptr);

    // Takes ownership of a connection whose upgrade to /gateway the backend has accepted.
    void accept(QWebSocket *socket);

    // The server's frames, sent on the newest connection.
    void send(const QByteArray &text);
    // On connection `connection` (from 1); nothing once it has ended.
    void sendTo(int connection, const QByteArray &text);
    void sendBinary(const QByteArray &bytes);
    void hello(int heartbeatMs);
    void ack();
    void resumed();
    void invalidSession();
    // `d` is JSON object text, left out of the frame when empty; `s` likewise when none.
    void dispatch(const QString &t, const QByteArray &d = {}, std::optional<std::int64_t> s = {});
    // Ends the newest connection with `code`.
    void closeWith(int code);
    void closeConnection(int connection, int code);
    // Drops connection `connection` with no closing handshake, as a broken network would.
    void abortConnection(int connection);

    // Closes the next `count` connections as soon as they open, or all of them until admit().
    void refuse(int count = INT_MAX);
    void admit();

    int connectionCount() const { return int(m_connections.size()); }
    const QList<ClientFrame> &frames() const { return m_frames; }
    // The close code with which connection `connection` (from 1) ended, none while it is open.
    std::optional<int> closeCode(int connection) const;

    // Waits at most `timeoutMs`, running the event loop.
    // The oldest frame not yet taken; connection 0 and empty text when none arrived in time.
    ClientFrame nextFrame(int timeoutMs = patienceMs);
    bool waitForConnections(int count, int timeoutMs = patienceMs);
    // Until connection `connection` has ended; gives its close code.
    std::optional<int> waitForClose(int connection, int timeoutMs = patienceMs);

Q_SIGNALS:
    void connected(int connection);
    void frameReceived(const ClientFrame &frame);

private:
    struct Connection
    {
        QPointer<QWebSocket> socket;
        std::optional<int> closeCode;
    };
    QWebSocket *newest() const;
    void received(int connection, const QString &text);

    QList<Connection> m_connections;
    QList<ClientFrame> m_frames;
    qsizetype m_taken = 0;
    int m_refusals = 0;
};

} // namespace tarvolin
