/*
 * Runs a WebSocket connection as a state machine driven by the socket's signals. open() prepares
 * the upgrade request, startHandshake() sends it once the transport is ready, and readAvailable()
 * then hands incoming bytes to the reader that fits the stage: first the HTTP answer, then frame
 * headers and payloads in turn. Partial input stays in members until more arrives, so a frame may
 * be split anywhere. Both sides' close codes are kept, and every way a connection finishes passes
 * through end(), which reports it once. Handlers of the emitted signals may delete the client, so
 * no member is touched after an emit.
 */
#include "api/web_socket_client.h"

#include "api/logging.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QtEndian>

#include <algorithm>

namespace tarvolin {

namespace {

constexpr int kProtocolError = 1002;
constexpr int kTooBig = 1009;
constexpr int kGoingAway = 1001;
constexpr int kNoCode = 1005;   // never sent: stands for a close that carried no code
// How long a closing handshake waits for the server before the connection is cut.
constexpr int kCloseWaitMs = 1000;
// The handshake answer's bounds: a line, and all of it.
constexpr qint64 kLineLimit = 8192;
constexpr qsizetype kAnswerLimit = 32768;
// Room left past a message's end, so that the JSON parser (which reads up to 64 bytes ahead)
// parses it in place instead of from a copy.
constexpr qsizetype kReadAhead = 64;
// The fixed text the WebSocket protocol has both sides append to the key.
constexpr char kAcceptSuffix[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

// The key goes in as its base64 text, not as the 16 bytes behind it; the 20-byte SHA-1 digest
// becomes 28 base64 characters.
QByteArray acceptFor(const QByteArray &key)
{
    return QCryptographicHash::hash(key + kAcceptSuffix, QCryptographicHash::Sha1).toBase64();
}

// The value of header `name` in a handshake answer, or none.
std::optional<QByteArray> headerValue(const QByteArray &answer, const QByteArray &name)
{
    // The first matching header wins. Splitting at '\n' leaves a '\r' on each line, which
    // trimmed() takes off the value.
    for (const QByteArray &line : answer.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return std::nullopt;
}

// Connection is a comma-separated list, so "keep-alive, Upgrade" must match "upgrade" too.
bool hasToken(const QByteArray &list, const QByteArray &token)
{
    const QList<QByteArray> tokens = list.split(',');
    return std::any_of(tokens.cbegin(), tokens.cend(), [&](const QByteArray &one) {
        return one.trimmed().compare(token, Qt::CaseInsensitive) == 0;
    });
}

// The code travels as two bytes, high byte first: 1001 becomes 0x03 0xE9.
QByteArray closePayload(int code)
{
    QByteArray payload(2, Qt::Uninitialized);
    qToBigEndian(quint16(code), payload.data());
    return payload;
}

}  // namespace

WebSocketClient::WebSocketClient(qint64 messageLimit, QObject *parent)
    : QObject(parent), m_messageLimit(messageLimit), m_socket(new QSslSocket(this))
{
    m_closeWait.setSingleShot(true);
    // The server did not finish the closing handshake in time; its own code is reported if it
    // came, otherwise ours.
    connect(&m_closeWait, &QTimer::timeout, this, [this] { end(m_closeReceived ? m_closeReceived : m_closeSent); });
    connect(m_socket, &QSslSocket::readyRead, this, &WebSocketClient::readAvailable);
    // Only a disconnect during the closing handshake has a code to report; in any other stage the
    // connection broke.
    connect(m_socket, &QSslSocket::disconnected, this, [this] {
        end(m_stage == Stage::Closing ? (m_closeReceived ? m_closeReceived : m_closeSent) : std::nullopt);
    });
    connect(m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (m_stage == Stage::Closing && error == QAbstractSocket::RemoteHostClosedError)
            return;   // the end of a closing handshake; `disconnected` follows
        qCDebug(lcGateway) << "connection failed:" << error;
        end(std::nullopt);
    });
}

WebSocketClient::~WebSocketClient()
{
    // Cutting the signals first keeps the socket from calling into a half-destroyed client, so
    // `ended` is not emitted from here.
    m_socket->disconnect(this);
    if (m_stage == Stage::Open) {
        sendFrame(Close, closePayload(kGoingAway));
        // write() only buffers, and the socket is about to be destroyed, so the close frame is
        // pushed out now as far as the system takes it.
        m_socket->flush();
    }
}

void WebSocketClient::open(const QUrl &address)
{
    QByteArray target = address.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (address.hasQuery())
        target += '?' + address.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = address.host(QUrl::FullyEncoded).toLatin1();
    // QUrl returns an IPv6 host without its brackets, but the Host header needs them: "::1"
    // becomes "[::1]".
    if (host.contains(':'))
        host = '[' + host + ']';
    // port() is -1 when the address names none; the header then leaves it out, while the
    // connection below uses 443 or 80.
    if (address.port() != -1)
        host += ':' + QByteArray::number(address.port());
    quint32 nonce[4];
    QRandomGenerator::system()->fillRange(nonce);
    // Sixteen random bytes, new for each connection. The key is kept because upgrade() checks the
    // server's answer against it.
    m_key = QByteArray(reinterpret_cast<const char *>(nonce), sizeof nonce).toBase64();
    m_request = "GET " + target + " HTTP/1.1\r\nHost: " + host
               + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + m_key
               + "\r\nSec-WebSocket-Version: 13\r\n\r\n";
    const bool secure = address.scheme() == u"wss";
    const auto port = quint16(address.port(secure ? 443 : 80));
    // With wss the request must wait for `encrypted`; at `connected` the TLS handshake is not done
    // yet.
    if (secure) {
        connect(m_socket, &QSslSocket::encrypted, this, &WebSocketClient::startHandshake);
        m_socket->connectToHostEncrypted(address.host(), port);
    } else {
        connect(m_socket, &QSslSocket::connected, this, &WebSocketClient::startHandshake);
        m_socket->connectToHost(address.host(), port);
    }
}

void WebSocketClient::startHandshake()
{
    m_stage = Stage::Handshake;
    m_socket->write(std::exchange(m_request, {}));
}

void WebSocketClient::sendText(const QByteArray &utf8)
{
    if (m_stage == Stage::Open)
        sendFrame(Text, utf8);
}

void WebSocketClient::close(int code)
{
    // An open connection says goodbye and waits. Before that no close frame can be sent, so the
    // connection ends at once with `code`. A close already under way keeps its first code.
    if (m_stage == Stage::Open) {
        m_closeSent = code;
        sendFrame(Close, closePayload(code));
        m_stage = Stage::Closing;
        m_closeWait.start(kCloseWaitMs);
    } else if (m_stage != Stage::Closing) {
        m_closeSent = code;
        end(code);
    }
}

void WebSocketClient::readAvailable()
{
    // A slot of `opened`, `textMessage` or `ended` may delete this object, so the loop checks the
    // guard before it touches a member again.
    const QPointer<WebSocketClient> alive(this);
    while (alive && m_socket->bytesAvailable() > 0) {
        switch (m_stage) {
        case Stage::Connecting:
        case Stage::Ended:
            return;
        case Stage::Handshake:
            if (!readHandshake())
                return;
            break;
        case Stage::Open:
        case Stage::Closing:
            if (m_failed) {
                // A connection we failed reads nothing more; it waits for the server to go.
                m_socket->readAll();
                return;
            }
            // Returning false means more bytes are needed or the connection was failed or ended.
            // Frames that arrived together are handled in one call, since no new readyRead is
            // certain to come for bytes already buffered.
            if (!(m_payloadLeft > 0 ? readPayload() : readFrameHeader()))
                return;
            break;
        }
    }
}

bool WebSocketClient::readHandshake()
{
    while (m_socket->canReadLine()) {
        const QByteArray line = m_socket->readLine(kLineLimit);
        m_answer += line;
        // readLine() stops at its limit, so a line without '\n' here was too long, not incomplete:
        // canReadLine() had already seen its end.
        if (!line.endsWith('\n') || m_answer.size() > kAnswerLimit) {
            qCWarning(lcGateway) << "the server's upgrade answer is too long";
            end(std::nullopt);
            return false;
        }
        if (line == "\r\n" || line == "\n")
            return upgrade(std::exchange(m_answer, {}));
    }
    // No line end yet, but already a full line's worth of bytes: waiting longer would let the
    // buffer grow without bound.
    if (m_socket->bytesAvailable() >= kLineLimit) {
        qCWarning(lcGateway) << "the server's upgrade answer is too long";
        end(std::nullopt);
    }
    return false;
}

bool WebSocketClient::upgrade(const QByteArray &answer)
{
    const QByteArray status = answer.left(answer.indexOf('\n')).trimmed();
    // All four must hold. The accept value proves that the server read this very key and is not
    // just replaying some other answer.
    const bool upgraded = status.startsWith("HTTP/1.1 101")
                          && headerValue(answer, "Upgrade").value_or("").compare("websocket", Qt::CaseInsensitive) == 0
                          && hasToken(headerValue(answer, "Connection").value_or(""), "upgrade")
                          && headerValue(answer, "Sec-WebSocket-Accept") == acceptFor(m_key);
    if (!upgraded) {
        qCWarning(lcGateway).noquote() << "the server refused the upgrade:" << QString::fromLatin1(status);
        end(std::nullopt);
        return false;
    }
    // The stage changes before the signal, so a slot of `opened` can already call sendText().
    m_stage = Stage::Open;
    Q_EMIT opened();
    return true;
}

bool WebSocketClient::readFrameHeader()
{
    // Two bytes, then the extended length the second names.
    if (m_header.size() < 2) {
        m_header += m_socket->read(2 - m_header.size());
        if (m_header.size() < 2)
            return false;
    }
    const auto first = quint8(m_header[0]);
    const auto second = quint8(m_header[1]);
    const quint8 shortLength = second & 0x7F;
    // Lengths up to 125 stand in the second byte itself; 126 announces two more bytes and 127
    // eight. The bytes 0x81 0x7E 0x01 0x00 are a final text frame of 256 bytes with a 4-byte
    // header.
    const qsizetype need = 2 + (shortLength == 126 ? 2 : shortLength == 127 ? 8 : 0);
    if (m_header.size() < need) {
        m_header += m_socket->read(need - m_header.size());
        if (m_header.size() < need)
            return false;
    }
    quint64 length = shortLength;
    if (shortLength == 126)
        length = qFromBigEndian<quint16>(m_header.constData() + 2);
    else if (shortLength == 127)
        length = qFromBigEndian<quint64>(m_header.constData() + 2);
    m_header.clear();
    m_final = first & 0x80;
    m_opcode = first & 0x0F;
    // A server never masks, uses no extension and sends whole control frames of at most 125 bytes.
    const bool control = m_opcode >= Close;
    // The masks test the three reserved bits and the mask bit; opcodes 3 to 7 and 11 to 15 are
    // undefined.
    if ((first & 0x70) || (second & 0x80) || m_opcode > Pong || (m_opcode > Binary && !control)
        || (control && (!m_final || length > 125))) {
        fail(kProtocolError);
        return false;
    }
    if (control) {
        // Control frames may come between the fragments of a message, so they get their own buffer
        // and leave the message's state alone.
        m_control.clear();
    } else if ((m_opcode != Continuation) == m_inMessage) {
        // A new message inside one, or a continuation outside one.
        fail(kProtocolError);
        return false;
    } else if (length > quint64(m_messageLimit - m_messageSize)) {
        // The limit covers the whole message, not one frame: with a limit of 100 and 60 bytes
        // announced, a frame of 50 exceeds the 40 left. Comparing unsigned also catches lengths
        // beyond the signed range.
        fail(kTooBig);
        return false;
    } else {
        // Only the first frame tells text from binary; continuations carry opcode 0 and must keep
        // that choice.
        if (!m_inMessage)
            m_binary = m_opcode == Binary;
        m_inMessage = true;
        m_messageSize += qint64(length);
        // A binary message means nothing here: it is read past, not kept.
        if (!m_binary) {
            m_message.reserve(m_messageSize + kReadAhead);
            m_message.resize(m_messageSize);
        }
    }
    m_payloadLeft = qint64(length);
    // An empty frame has no payload to wait for, so it is finished here; readPayload() runs only
    // while bytes are left.
    if (length == 0)
        frameDone();
    return true;
}

bool WebSocketClient::readPayload()
{
    const qint64 chunk = std::min(m_payloadLeft, m_socket->bytesAvailable());
    if (m_opcode >= Close) {
        m_control += m_socket->read(chunk);
    } else if (m_binary) {
        // The buffer was already resized for this frame, so the write position counts back from
        // its end: with 300 bytes in all and 100 left, the chunk goes to offset 200.
        m_socket->skip(chunk);
    } else if (m_socket->read(m_message.data() + m_message.size() - m_payloadLeft, chunk) != chunk) {
        end(std::nullopt);
        return false;
    }
    m_payloadLeft -= chunk;
    if (m_payloadLeft == 0)
        frameDone();
    return true;
}

void WebSocketClient::frameDone()
{
    if (m_opcode >= Close) {
        control(m_opcode, std::exchange(m_control, {}));
        return;
    }
    // More fragments follow; the buffer and its size stay as they are for the next header to
    // extend.
    if (!m_final)
        return;
    m_inMessage = false;
    m_messageSize = 0;
    // The state is reset before the signal, so the next frame starts a new message whatever the
    // slot does.
    const QByteArray message = std::exchange(m_message, {});
    // What comes after a close is not for anyone any more.
    if (m_stage == Stage::Open && !m_binary)
        Q_EMIT textMessage(message);
}

void WebSocketClient::control(quint8 opcode, const QByteArray &payload)
{
    // A ping's payload is echoed unchanged; a pong matches neither branch and is ignored.
    if (opcode == Ping) {
        sendFrame(Pong, payload);
    } else if (opcode == Close) {
        if (payload.size() == 1) {
            fail(kProtocolError);
            return;
        }
        // A close without a code is answered without one and ends as "no code given".
        const bool coded = payload.size() >= 2;
        m_closeReceived = coded ? int(qFromBigEndian<quint16>(payload.constData())) : kNoCode;
        // Without an earlier close of ours this is the server's, and it is answered with the same
        // code. Otherwise it is the answer to ours, and a second close must not go out.
        if (!m_closeSent) {
            m_closeSent = m_closeReceived;
            sendFrame(Close, coded ? closePayload(*m_closeReceived) : QByteArray());
        }
        m_stage = Stage::Closing;
        // The server ends the connection; if it does not, the wait does.
        m_closeWait.start(kCloseWaitMs);
    }
}

void WebSocketClient::sendFrame(quint8 opcode, const QByteArray &payload)
{
    const qsizetype length = payload.size();
    QByteArray frame;
    // Fourteen is the longest header: two bytes, eight of extended length and four of mask.
    frame.reserve(length + 14);
    // The top bit marks the final frame, as a message is never split. In the second byte the same
    // bit says "masked": 200 bytes of text start with 0x81 0xFE 0x00 0xC8.
    frame += char(0x80 | opcode);
    if (length < 126) {
        frame += char(0x80 | length);
    } else if (length <= 0xFFFF) {
        frame += char(0x80 | 126);
        char extended[2];
        qToBigEndian(quint16(length), extended);
        frame.append(extended, 2);
    } else {
        frame += char(0x80 | 127);
        char extended[8];
        qToBigEndian(quint64(length), extended);
        frame.append(extended, 8);
    }
    // A client masks every frame with a key of its own (the protocol's defence for proxies).
    const quint32 key = QRandomGenerator::global()->generate();
    char mask[4];
    qToBigEndian(key, mask);
    frame.append(mask, 4);
    const qsizetype start = frame.size();
    frame.resize(start + length);
    char *out = frame.data() + start;
    // XOR with the four mask bytes in turn; the receiver repeats it to get the payload back.
    for (qsizetype i = 0; i < length; ++i)
        out[i] = char(payload[i] ^ mask[i % 4]);
    m_socket->write(frame);
}

// Refuses what the server sent. `m_failed` makes readAvailable() discard all further input, so the
// parser never resumes in the middle of a bad frame. If a close is already under way, no second
// one is sent and the running wait still ends the connection.
void WebSocketClient::fail(int code)
{
    qCWarning(lcGateway) << "closing the connection with" << code;
    m_failed = true;
    if (m_stage == Stage::Open) {
        m_closeSent = code;
        sendFrame(Close, closePayload(code));
        m_stage = Stage::Closing;
        m_closeWait.start(kCloseWaitMs);
    }
}

// The first caller decides the reported code; later calls do nothing.
void WebSocketClient::end(std::optional<int> code)
{
    if (m_stage == Stage::Ended)
        return;
    m_stage = Stage::Ended;
    m_closeWait.stop();
    // Disconnected before abort(), whose own signals would otherwise call back into this object.
    // The emit comes last because its slot may delete the client.
    m_socket->disconnect(this);
    m_socket->abort();
    Q_EMIT ended(code);
}

} // namespace tarvolin
