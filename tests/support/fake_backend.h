// A backend for tests on one loopback port: scripted HTTP answers, every request recorded, and
// WebSocket upgrades to /gateway handed to the gateway half.
#pragma once

#include "support/fake_gateway.h"
#include "support/qt_printers.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocketServer>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

class QTcpSocket;

namespace tarvolin {

class JsonValue;

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// One request as it arrived.
struct FakeRequest
{
    QByteArray method;
    QByteArray path;    // as sent, percent-encoding kept, without the query
    QByteArray query;   // as sent, without "?"; empty when there was none
    HeaderList headers; // in arrival order
    QByteArray body;

    // The first header of that name, compared without case; none when there is no such header.
    std::optional<QByteArray> header(QByteArrayView name) const;
    qsizetype headerCount(QByteArrayView name) const;
    QUrlQuery queryItems() const { return QUrlQuery(QString::fromLatin1(query)); }
    JsonValue json() const;   // the body parsed; throws FormatError
};

// What the server does with one request.
class FakeReply
{
public:
    static FakeReply json(int status, QByteArray body);   // with Content-Type application/json
    static FakeReply raw(int status, QByteArray body = {}, QByteArray contentType = {});
    static FakeReply redirect(int status, QByteArray location);
    // Reads the request and never answers; the connection stays open.
    static FakeReply silent();
    // Closes the connection without a word. The client may send an idempotent request again on a
    // fresh connection, so script it with on() rather than once().
    static FakeReply hangUp();

    FakeReply withHeader(QByteArray name, QByteArray value) const;
    FakeReply delayed(std::chrono::milliseconds delay) const;       // before the status line
    FakeReply bodyDelayed(std::chrono::milliseconds delay) const;   // head at once, body later
    // Announces the whole body in Content-Length, sends only its first `bytes`, then closes.
    FakeReply cut(qsizetype bytes) const;

private:
    friend class FakeBackend;
    enum class Kind { Answer, Silent, HangUp };
    Kind m_kind = Kind::Answer;
    int m_status = 200;
    HeaderList m_headers;
    QByteArray m_body;
    std::chrono::milliseconds m_delay{0};
    std::chrono::milliseconds m_bodyDelay{0};
    std::optional<qsizetype> m_cut;
};

class FakeBackend : public QObject
{
    Q_OBJECT
public:
    // Answers what no script covers; none gives the usual 404.
    using Fallback = std::function<std::optional<FakeReply>(const FakeRequest &)>;

    // Listens on 127.0.0.1 only, on `port` (0: a free one).
    explicit FakeBackend(QObject *parent = nullptr, quint16 port = 0);
    ~FakeBackend() override;

    bool isListening() const { return m_server.isListening(); }
    // http://127.0.0.1:<port>
    QUrl baseUrl() const;
    // An address on which nothing listens: a server that cannot be reached.
    static QUrl unreachableUrl();

    // Answers every request to method and path (path as sent, without query) with `reply`, after
    // any queued once() answers; replaces an earlier on() for the same pair. Unscripted requests
    // get 404 {"error":"not_found"}.
    void on(const QByteArray &method, const QByteArray &path, FakeReply reply);
    // Queues `reply` for the next request to method and path only.
    void once(const QByteArray &method, const QByteArray &path, FakeReply reply);
    void setFallback(Fallback fallback) { m_fallback = std::move(fallback); }

    const QList<FakeRequest> &requests() const { return m_requests; }
    // The requests to one method and path, in arrival order.
    QList<FakeRequest> requestsTo(const QByteArray &method, const QByteArray &path) const;
    // Spins the event loop until `count` requests have arrived in all; false on time-out.
    bool waitForRequests(qsizetype count, int timeoutMs = patienceMs);
    // Requests whose client closed the connection before any answer was written: aborted ones.
    qsizetype abandoned() const { return m_abandoned; }

    FakeGateway &gateway() { return m_gateway; }

Q_SIGNALS:
    void requestReceived();

private:
    struct Script
    {
        std::deque<FakeReply> queued;
        std::optional<FakeReply> always;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    FakeReply replyFor(const FakeRequest &request);
    void answer(QTcpSocket *socket, const FakeReply &reply);
    void onNewWebSocket();

    // Declared so that the gateway's sockets go before the servers they came through.
    QTcpServer m_server;
    QWebSocketServer m_upgrades;
    QHash<QByteArray, Script> m_scripts;   // by "METHOD path"
    Fallback m_fallback;
    QList<FakeRequest> m_requests;
    qsizetype m_abandoned = 0;
    FakeGateway m_gateway;
};

} // namespace tarvolin
