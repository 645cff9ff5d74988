/*
 * Drives the WebSocket client from the server's end of the wire. RawServer answers the handshake
 * and then writes frames as raw bytes, so a test can send what a proper server would not, and it
 * decodes what the client sends back. The last test uses Qt's own server, to check the client
 * against another implementation. The client's signals are gathered in a Seen, and since both ends
 * live on one thread, a test moves them along by spinning the event loop.
 */
#include "api/web_socket_client.h"

#include "support/named_cases.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tarvolin {

namespace {

// 1048576 bytes; the "over_the_limit" case announces one byte more.
constexpr qint64 kLimit = 1 << 20;

// What one client saw.
struct Seen
{
    bool opened = false;
    QList<QByteArray> messages;
    std::optional<std::optional<int>> ended;   // set once it ended: the close code or none
};

// The slots are connected before the caller can open the client, so no signal is missed. They keep
// a reference to `seen`, which therefore has to be declared before the client and outlive it.
std::unique_ptr<WebSocketClient> watched(Seen &seen, qint64 limit = kLimit)
{
    auto client = std::make_unique<WebSocketClient>(limit);
    QObject::connect(client.get(), &WebSocketClient::opened, client.get(), [&seen] { seen.opened = true; });
    QObject::connect(client.get(), &WebSocketClient::textMessage, client.get(),
                     [&seen](const QByteArray &text) { seen.messages.append(text); });
    QObject::connect(client.get(), &WebSocketClient::ended, client.get(),
                     [&seen](std::optional<int> code) { seen.ended = code; });
    return client;
}

// A server frame: unmasked, with the length in the form its size asks.
QByteArray serverFrame(quint8 firstByte, const QByteArray &payload, bool masked = false)
{
    // The top bit marks the last frame of a message, the next three are reserved and the low four
    // are the opcode. So 0x81 is a whole text message, and 0x01 is the start of one in parts.
    QByteArray frame(1, char(firstByte));
    const qsizetype length = payload.size();
    const char maskBit = masked ? char(0x80) : char(0);
    // Seven bits hold a length up to 125; 126 and 127 say that a 16-bit or a 64-bit length
    // follows, highest byte first. A payload of 300 bytes gives 126, 0x01, 0x2C, and one of 70000
    // needs the long form.
    if (length < 126) {
        frame += char(maskBit | length);
    } else if (length <= 0xFFFF) {
        frame += char(maskBit | 126);
        char extended[2];
        qToBigEndian(quint16(length), extended);
        frame.append(extended, 2);
    } else {
        frame += char(maskBit | 127);
        char extended[8];
        qToBigEndian(quint64(length), extended);
        frame.append(extended, 8);
    }
    if (masked)
        frame.append(4, '\0');   // a zero key leaves the payload as it is
    return frame + payload;
}

// A server that speaks the handshake and then writes what a test gives it, byte for byte.
class RawServer
{
public:
    // No port is given, so the system picks a free one, which address() then reads back.
    RawServer() { m_server.listen(QHostAddress::LocalHost); }

    QUrl address() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/gateway?v=1").arg(m_server.serverPort())); }

    // Waits for the client and answers its handshake, with the right accept key unless told.
    bool accept(bool rightKey = true)
    {
        if (!waitUntil([this] { return m_server.hasPendingConnections(); }))
            return false;
        m_socket.reset(m_server.nextPendingConnection());
        // The request may come in pieces, so it is gathered until the blank line that ends an HTTP
        // header.
        if (!waitUntil([this] { return (m_request += m_socket->readAll()).contains("\r\n\r\n"); }))
            return false;
        QByteArray key;
        for (const QByteArray &line : m_request.split('\n')) {
            // The name with its colon is 18 characters long; trimming takes off the space after it
            // and the "\r" that the split at "\n" leaves.
            if (line.startsWith("Sec-WebSocket-Key:"))
                key = line.mid(18).trimmed();
        }
        // The WebSocket standard wants the client's key joined with this fixed text, hashed with
        // SHA-1 and written in Base64, as proof that the server understood the upgrade.
        const QByteArray accept = QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                                           QCryptographicHash::Sha1)
                                      .toBase64();
        m_socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                        "Sec-WebSocket-Accept: "
                        + (rightKey ? accept : QByteArray("d3Jvbmc=")) + "\r\n\r\n");
        return true;
    }

    QByteArray request() const { return m_request; }
    void write(const QByteArray &bytes) { m_socket->write(bytes); }
    // Ends the connection at once, with no close frame and without sending what is still waiting,
    // so a test reads the client's answer first.
    void drop() { m_socket->abort(); }

    // The next frame the client sent, unmasked: its opcode and payload; none in time.
    std::optional<std::pair<int, QByteArray>> nextFrame()
    {
        std::optional<std::pair<int, QByteArray>> frame;
        // Bytes pile up over several turns until a whole frame is there. What follows that frame
        // stays for the next call.
        waitUntil([&] {
            m_received += m_socket->readAll();
            frame = takeFrame();
            return frame.has_value();
        });
        return frame;
    }

private:
    // Removes bytes only once the frame is complete; until then it returns nothing and starts from
    // the front again next time.
    std::optional<std::pair<int, QByteArray>> takeFrame()
    {
        if (m_received.size() < 2)
            return std::nullopt;
        const int opcode = quint8(m_received[0]) & 0x0F;
        qsizetype length = quint8(m_received[1]) & 0x7F;
        // Where the mask key begins: after 2, 4 or 10 bytes, depending on the form of the length.
        qsizetype at = 2;
        if (length == 126) {
            if (m_received.size() < 4)
                return std::nullopt;
            length = qFromBigEndian<quint16>(m_received.constData() + 2);
            at = 4;
        } else if (length == 127) {
            if (m_received.size() < 10)
                return std::nullopt;
            length = qsizetype(qFromBigEndian<quint64>(m_received.constData() + 2));
            at = 10;
        }
        // The standard has the client mask its frames and the server not, so the top bit of the
        // second byte must be set here.
        if (!(quint8(m_received[1]) & 0x80))
            ADD_FAILURE() << "the client sent an unmasked frame";
        if (m_received.size() < at + 4 + length)
            return std::nullopt;
        const QByteArray mask = m_received.mid(at, 4);
        QByteArray payload = m_received.mid(at + 4, length);
        // The four key bytes repeat along the payload, and the same XOR that masked it brings it
        // back.
        for (qsizetype i = 0; i < payload.size(); ++i)
            payload[i] = char(payload[i] ^ mask[i % 4]);
        m_received.remove(0, at + 4 + length);
        return std::pair{opcode, payload};
    }

    QTcpServer m_server;
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_request;
    QByteArray m_received;
};

// A close frame's payload begins with its code, highest byte first: 1002 becomes 0x03 0xEA.
QByteArray code(int value)
{
    QByteArray bytes(2, Qt::Uninitialized);
    qToBigEndian(quint16(value), bytes.data());
    return bytes;
}

}  // namespace

TEST(WebSocketClient, AsksForTheUpgradeAtThePathAndTakesFramesSplitAnywhere)
{
    RawServer server;
    Seen seen;
    auto client = watched(seen);
    client->open(server.address());
    ASSERT_TRUE(server.accept());
    EXPECT_TRUE(server.request().startsWith("GET /gateway?v=1 HTTP/1.1\r\n"));
    EXPECT_TRUE(server.request().contains("\r\nSec-WebSocket-Version: 13\r\n"));
    ASSERT_TRUE(waitUntil([&] { return seen.opened; }));

    // One message of three frames (the middle one long enough for the 16-bit length), written a
    // byte at a time, then one whose length takes 64 bits.
    const QByteArray middle(300, 'm');
    // The opening frame has the text opcode and no final bit, the middle one continues it, and
    // 0x80 continues and ends it. The three must arrive as a single message.
    const QByteArray bytes = serverFrame(0x01, "{\"a\":") + serverFrame(0x00, middle) + serverFrame(0x80, "}");
    for (char byte : bytes) {
        server.write(QByteArray(1, byte));
        // Lets the sockets work between bytes, so that a header or a length can reach the client
        // in parts.
        QCoreApplication::processEvents();
    }
    const QByteArray large(70000, 'x');
    server.write(serverFrame(0x81, large));
    ASSERT_TRUE(waitUntil([&] { return seen.messages.size() == 2; }));
    EXPECT_EQ(seen.messages[0], "{\"a\":" + middle + "}");
    EXPECT_EQ(seen.messages[1], large);

    client->sendText("{\"op\":\"heartbeat\"}");
    const auto sent = server.nextFrame();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->first, 1);
    EXPECT_EQ(sent->second, "{\"op\":\"heartbeat\"}");
}

TEST(WebSocketClient, AnswersAPingWithItsPayload)
{
    RawServer server;
    Seen seen;
    auto client = watched(seen);
    client->open(server.address());
    ASSERT_TRUE(server.accept());
    // Sent without waiting for `opened`, so the ping may arrive together with the handshake
    // answer; bytes behind the header must not be lost.
    server.write(serverFrame(0x89, "are you there"));
    const auto pong = server.nextFrame();
    ASSERT_TRUE(pong);
    // 10 is the opcode of a pong, which has to carry the ping's payload back unchanged.
    EXPECT_EQ(pong->first, 10);
    EXPECT_EQ(pong->second, "are you there");
    EXPECT_FALSE(seen.ended);
}

TEST(WebSocketClient, AWrongAcceptKeyEndsItUnopened)
{
    RawServer server;
    Seen seen;
    auto client = watched(seen);
    client->open(server.address());
    ASSERT_TRUE(server.accept(false));
    ASSERT_TRUE(waitUntil([&] { return seen.ended.has_value(); }));
    EXPECT_FALSE(seen.opened);
    // The outer optional is set because the client ended, and the inner one is empty because no
    // close code came.
    EXPECT_EQ(*seen.ended, std::nullopt);
}

// What the client refuses, the code it closes with, and that it reads nothing after it.
struct RefusedCase
{
    const char *name;
    QByteArray frame;
    int code;
};

// 1002 is the standard's code for a protocol error and 1009 the one for a message too big. 0xC1
// sets a reserved bit, opcode 3 has no meaning assigned, and 0x09 is a ping without the final bit,
// though control frames may not be split. The last row announces 0x100001 bytes, which is kLimit +
// 1.
const RefusedCase kRefused[] = {
    {"masked_by_the_server", serverFrame(0x81, "{}", true), 1002},
    {"reserved_bits", serverFrame(0xC1, "{}"), 1002},
    {"unknown_opcode", serverFrame(0x83, "{}"), 1002},
    {"continuation_outside_a_message", serverFrame(0x80, "{}"), 1002},
    {"fragmented_ping", serverFrame(0x09, "x"), 1002},
    {"text_inside_a_message", serverFrame(0x01, "{") + serverFrame(0x81, "}"), 1002},
    // Only the header comes: the size alone refuses it.
    {"over_the_limit", serverFrame(0x81, QByteArray()).left(1) + char(127) + QByteArray::fromHex("0000000000100001"),
     1009},
};

class WebSocketRefusals : public testing::TestWithParam<RefusedCase> {};

TEST_P(WebSocketRefusals, CloseWithTheirCode)
{
    RawServer server;
    Seen seen;
    auto client = watched(seen);
    client->open(server.address());
    ASSERT_TRUE(server.accept());
    // The second frame is valid by itself, so a client that read on after refusing the first would
    // report it and fail the check for no messages.
    server.write(GetParam().frame + serverFrame(0x81, "after"));
    const auto close = server.nextFrame();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->first, 8);
    EXPECT_EQ(close->second, code(GetParam().code));
    server.drop();
    ASSERT_TRUE(waitUntil([&] { return seen.ended.has_value(); }));
    // The code is the client's own: the drop that follows its close must not turn the result into
    // an end without a code.
    EXPECT_EQ(*seen.ended, GetParam().code);
    EXPECT_TRUE(seen.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(WebSocketClient, WebSocketRefusals, testing::ValuesIn(kRefused), CaseName());

TEST(WebSocketClient, ACloseFromTheServerIsAnsweredAndEndsWithItsCode)
{
    RawServer server;
    Seen seen;
    auto client = watched(seen);
    client->open(server.address());
    ASSERT_TRUE(server.accept());
    server.write(serverFrame(0x88, code(4004) + "signed out"));
    const auto echo = server.nextFrame();
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->first, 8);
    // The answer repeats the code alone; the reason text "signed out" is not sent back.
    EXPECT_EQ(echo->second, code(4004));
    server.drop();
    ASSERT_TRUE(waitUntil([&] { return seen.ended.has_value(); }));
    EXPECT_EQ(*seen.ended, 4004);
}

TEST(WebSocketClient, ADropWithoutACloseEndsWithNoCode)
{
    RawServer server;
    Seen seen;
    auto client = watched(seen);
    client->open(server.address());
    ASSERT_TRUE(server.accept());
    // Waits for the open connection, so that the drop ends a working session and not a half-done
    // handshake.
    ASSERT_TRUE(waitUntil([&] { return seen.opened; }));
    server.drop();
    ASSERT_TRUE(waitUntil([&] { return seen.ended.has_value(); }));
    EXPECT_EQ(*seen.ended, std::nullopt);
}

TEST(WebSocketClient, SpeaksWithTheToolkitsServerBothWays)
{
    QWebSocketServer server(QStringLiteral("test"), QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    std::unique_ptr<QWebSocket> peer;
    QList<QString> received;
    std::optional<int> peerSawClose;
    QObject::connect(&server, &QWebSocketServer::newConnection, &server, [&] {
        peer.reset(server.nextPendingConnection());
        // Small frames, so that a message comes in many.
        peer->setOutgoingFrameSize(1000);
        QObject::connect(peer.get(), &QWebSocket::textMessageReceived, &server,
                         [&](const QString &text) { received.append(text); });
        QObject::connect(peer.get(), &QWebSocket::disconnected, &server,
                         [&] { peerSawClose = peer->closeCode(); });
    });
    Seen seen;
    auto client = watched(seen);
    client->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(server.serverPort())));
    // The two ends finish the handshake in different turns of the event loop, and both are needed
    // below.
    ASSERT_TRUE(waitUntil([&] { return seen.opened && peer; }));

    QString text;
    // The text is 43890 bytes in UTF-8, so at 1000 bytes a frame it comes in about 44 of them. The
    // quote marks take two bytes each, so a cut can fall inside a character, and the parts have to
    // be joined before they are decoded.
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("«%1» ").arg(i);
    peer->sendTextMessage(text);
    ASSERT_TRUE(waitUntil([&] { return !seen.messages.isEmpty(); }));
    EXPECT_EQ(QString::fromUtf8(seen.messages.first()), text);

    client->sendText(text.toUtf8());
    ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received.first(), text);

    client->close(1000);
    // Both ends are awaited, since the close has to be seen by the server with its code and also
    // end the client.
    ASSERT_TRUE(waitUntil([&] { return seen.ended.has_value() && peerSawClose.has_value(); }));
    EXPECT_EQ(*seen.ended, 1000);
    EXPECT_EQ(*peerSawClose, 1000);
}

} // namespace tarvolin
