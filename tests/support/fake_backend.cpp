/*
 * Accepts loopback TCP connections, peeks at each one until a complete HTTP request is in, then
 * either hands the socket to the WebSocket server or records the request and plays a reply. The
 * reply comes from the queued answers, the standing answer, the fallback or a plain 404, tried in
 * that order. The kAnswered property on a socket tells a close after an answer from one where the
 * client gave up first. Work is driven by Qt signals, so a test has to let the event loop run
 * before it looks for a request.
 */
#include "support/fake_backend.h"

#include "support/fake_problems.h"
#include "support/wait_until.h"

#include "api/json_value.h"

#include <QTcpSocket>
#include <QTimer>

namespace tarvolin {

namespace {

// Its four bytes also separate the end of the head from the first body byte.
const QByteArray kHeadEnd = "\r\n\r\n";
// Set on a socket once its answer has begun (or the server hung up on purpose).
constexpr char kAnswered[] = "fakeAnswered";

QByteArray scriptKey(const QByteArray &method, const QByteArray &path)
{
    // The request line is split at spaces, so neither part of an arriving request holds one and
    // the key is unambiguous: "GET" and "/items" give "GET /items".
    return method + ' ' + path;
}

// The request whose head ends at `headEnd` in `bytes`; the body is filled in later.
FakeRequest parseHead(const QByteArray &bytes, qsizetype headEnd)
{
    // Splitting at "\n" leaves a "\r" on each line, which trimmed() removes. Using value() below
    // turns a missing part of the start line into an empty string instead of an index out of
    // range.
    const QList<QByteArray> lines = bytes.left(headEnd).split('\n');
    FakeRequest request;
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    request.method = start.value(0);
    const QByteArray target = start.value(1);
    // "/items?limit=5" gives path "/items" and query "limit=5"; "/items?" gives the same empty
    // query as "/items".
    const qsizetype mark = target.indexOf('?');
    request.path = mark < 0 ? target : target.left(mark);
    request.query = mark < 0 ? QByteArray() : target.mid(mark + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return request;
}

// The length is passed in, not measured from what is sent, so that a cut reply can announce more
// than it delivers.
QByteArray head(int status, const HeaderList &headers, qsizetype contentLength)
{
    QByteArray text = "HTTP/1.1 " + QByteArray::number(status) + (status < 400 ? " OK" : " Error")
                      + "\r\n";
    for (const auto &[name, value] : headers)
        text += name + ": " + value + "\r\n";
    text += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    text += "Connection: close\r\n\r\n";
    return text;
}

} // namespace

std::optional<QByteArray> FakeRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

// Shows a header sent twice, which header() would hide by returning the first match.
qsizetype FakeRequest::headerCount(QByteArrayView name) const
{
    return std::count_if(headers.begin(), headers.end(), [&](const auto &header) {
        return header.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

JsonValue FakeRequest::json() const
{
    return JsonValue::parse(body);
}

FakeReply FakeReply::json(int status, QByteArray body)
{
    return raw(status, std::move(body), "application/json");
}

FakeReply FakeReply::raw(int status, QByteArray body, QByteArray contentType)
{
    FakeReply reply;
    reply.m_status = status;
    reply.m_body = std::move(body);
    // With no content type the header is left out altogether; redirect() and bare status replies
    // rely on this.
    if (!contentType.isEmpty())
        reply.m_headers.append({"Content-Type", std::move(contentType)});
    return reply;
}

FakeReply FakeReply::redirect(int status, QByteArray location)
{
    return raw(status).withHeader("Location", std::move(location));
}

FakeReply FakeReply::silent()
{
    FakeReply reply;
    reply.m_kind = Kind::Silent;
    return reply;
}

FakeReply FakeReply::hangUp()
{
    FakeReply reply;
    reply.m_kind = Kind::HangUp;
    return reply;
}

// Works on a copy, as do the other modifiers, so one base reply can serve several scripts and the
// result must be used. The header is added and never replaces one: a json() reply given another
// Content-Type sends both.
FakeReply FakeReply::withHeader(QByteArray name, QByteArray value) const
{
    FakeReply reply = *this;
    reply.m_headers.append({std::move(name), std::move(value)});
    return reply;
}

FakeReply FakeReply::delayed(std::chrono::milliseconds delay) const
{
    FakeReply reply = *this;
    reply.m_delay = delay;
    return reply;
}

FakeReply FakeReply::bodyDelayed(std::chrono::milliseconds delay) const
{
    FakeReply reply = *this;
    reply.m_bodyDelay = delay;
    return reply;
}

FakeReply FakeReply::cut(qsizetype bytes) const
{
    FakeReply reply = *this;
    reply.m_cut = bytes;
    return reply;
}

// m_upgrades never listens on a port itself; it only gets sockets that onReadyRead() passes on. A
// failed listen is reported but leaves a usable object whose isListening() is false.
FakeBackend::FakeBackend(QObject *parent, quint16 port)
    : QObject(parent), m_upgrades(QStringLiteral("fake backend"), QWebSocketServer::NonSecureMode)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeBackend::onNewConnection);
    connect(&m_upgrades, &QWebSocketServer::newConnection, this, &FakeBackend::onNewWebSocket);
    if (!m_server.listen(QHostAddress::LocalHost, port))
        reportFakeProblem("cannot listen: " + m_server.errorString());
}

// Sockets from nextPendingConnection() are children of m_server, which is how they are found here.
// Qt would drop their connections to this object only in ~QObject, too late to keep the lambdas
// off destroyed members.
FakeBackend::~FakeBackend()
{
    // The sockets close with the server, after this object's members have gone.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
        disconnect(socket, nullptr, this, nullptr);
}

QUrl FakeBackend::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

QUrl FakeBackend::unreachableUrl()
{
    // A port that was free a moment ago and has no listener now.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    // Read before close(), after which serverPort() gives 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

void FakeBackend::on(const QByteArray &method, const QByteArray &path, FakeReply reply)
{
    // Only the standing answer changes; replies already queued by once() stay and are used first.
    m_scripts[scriptKey(method, path)].always = std::move(reply);
}

void FakeBackend::once(const QByteArray &method, const QByteArray &path, FakeReply reply)
{
    m_scripts[scriptKey(method, path)].queued.push_back(std::move(reply));
}

QList<FakeRequest> FakeBackend::requestsTo(const QByteArray &method, const QByteArray &path) const
{
    QList<FakeRequest> found;
    for (const FakeRequest &request : m_requests) {
        if (request.method == method && request.path == path)
            found.append(request);
    }
    return found;
}

bool FakeBackend::waitForRequests(qsizetype count, int timeoutMs)
{
    // Counts from the start of the backend's life, so to wait for one more request pass
    // requests().size() + 1.
    return waitUntil([&] { return m_requests.size() >= count; }, timeoutMs);
}

void FakeBackend::onNewConnection()
{
    // One newConnection signal may stand for several waiting sockets, so take them until none is
    // left.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeBackend::onReadyRead(QTcpSocket *socket)
{
    // Peek until the whole request is in: an upgrade must reach the WebSocket server unread.
    const QByteArray bytes = socket->peek(socket->bytesAvailable());
    // Runs again for each chunk that arrives, parsing from the start, since nothing has been
    // consumed yet.
    const qsizetype headEnd = bytes.indexOf(kHeadEnd);
    if (headEnd < 0)
        return;
    FakeRequest request = parseHead(bytes, headEnd);
    const bool upgrade = request.header("Upgrade").value_or(QByteArray()).compare(
                             "websocket", Qt::CaseInsensitive) == 0;
    // An upgrade to another path is treated as an ordinary request and gets a scripted answer. One
    // to /gateway is not recorded in m_requests.
    if (upgrade && request.path == "/gateway") {
        // Both connections made in onNewConnection() must go: this class may no longer read from
        // the socket, nor delete it once the WebSocket server has it.
        disconnect(socket, nullptr, this, nullptr);
        disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        m_upgrades.handleConnection(socket);
        return;
    }
    // With the head ending at 40, the body starts at 44, and a Content-Length of 10 needs 54 bytes
    // in all. A missing length counts as 0, so the request is complete with its head.
    const qsizetype bodyStart = headEnd + kHeadEnd.size();
    const qsizetype length = request.header("Content-Length").value_or("0").toLongLong();
    if (bytes.size() < bodyStart + length)
        return;
    socket->read(bodyStart + length);
    request.body = bytes.mid(bodyStart, length);
    // One request per connection: every answer closes it.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    // Chosen before the request is moved into the list and before the signal, so a slot that
    // changes the scripts affects later requests only. It is a copy because a delayed answer
    // outlives this call.
    const FakeReply reply = replyFor(request);
    m_requests.append(std::move(request));
    // Connected before any answer goes out, so that a close during answer() is also judged by
    // kAnswered.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (!socket->property(kAnswered).toBool())
            ++m_abandoned;
    });
    Q_EMIT requestReceived();
    // The socket is the timer's context: if it is deleted during the delay, the answer is dropped
    // with it.
    if (reply.m_delay.count() > 0)
        QTimer::singleShot(reply.m_delay, socket, [this, socket, reply] { answer(socket, reply); });
    else
        answer(socket, reply);
}

FakeReply FakeBackend::replyFor(const FakeRequest &request)
{
    const auto script = m_scripts.find(scriptKey(request.method, request.path));
    if (script != m_scripts.end()) {
        // With once(401) and on(200) for the same pair, the first request gets 401 and later ones
        // 200. Without a standing answer, an emptied queue falls through to the fallback.
        if (!script->queued.empty()) {
            FakeReply reply = std::move(script->queued.front());
            script->queued.pop_front();
            return reply;
        }
        if (script->always)
            return *script->always;
    }
    if (m_fallback) {
        if (std::optional<FakeReply> reply = m_fallback(request))
            return *std::move(reply);
    }
    return FakeReply::json(404, R"({"error":"not_found"})");
}

void FakeBackend::answer(QTcpSocket *socket, const FakeReply &reply)
{
    switch (reply.m_kind) {
    // kAnswered stays unset, so a client that gives up on a silent reply counts as abandoned.
    case FakeReply::Kind::Silent:
        return;
    case FakeReply::Kind::HangUp:
        // Set before disconnectFromHost(), which may emit disconnected at once.
        socket->setProperty(kAnswered, true);
        socket->disconnectFromHost();
        return;
    case FakeReply::Kind::Answer:
        break;
    }
    // Set with the head, so a client that leaves during a body delay does not count as abandoned.
    socket->setProperty(kAnswered, true);
    socket->write(head(reply.m_status, reply.m_headers, reply.m_body.size()));
    // Tested as an optional because cut(0) is valid and sends the head alone. A cut reply ignores
    // any body delay.
    if (reply.m_cut) {
        socket->write(reply.m_body.left(*reply.m_cut));
        socket->disconnectFromHost();
        return;
    }
    // Holds its own copy of the body, since `reply` may be gone when the timer fires.
    // disconnectFromHost() lets pending writes finish before it closes.
    const auto sendBody = [socket, body = reply.m_body] {
        socket->write(body);
        socket->disconnectFromHost();
    };
    if (reply.m_bodyDelay.count() > 0)
        QTimer::singleShot(reply.m_bodyDelay, socket, sendBody);
    else
        sendBody();
}

void FakeBackend::onNewWebSocket()
{
    while (QWebSocket *socket = m_upgrades.nextPendingConnection())
        m_gateway.accept(socket);
}

} // namespace tarvolin
