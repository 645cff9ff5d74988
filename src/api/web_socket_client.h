// The client side of one WebSocket connection (ws or wss), for the gateway. Text messages come
// out as the UTF-8 bytes that arrived, so a READY of megabytes is read into one buffer sized from
// its frame header and handed to the parser as it is, with no conversion to UTF-16 and back.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <optional>

class QSslSocket;

namespace tarvolin {

class WebSocketClient : public QObject
{
    Q_OBJECT

public:
    // A message larger than `messageLimit` bytes ends the connection with 1009 before its body
    // is read.
    explicit WebSocketClient(qint64 messageLimit, QObject *parent = nullptr);
    ~WebSocketClient() override;

    // Connects to a ws:// or wss:// address; once only.
    void open(const QUrl &address);
    bool isOpen() const { return m_stage == Stage::Open; }
    // Sends one text message; dropped unless the connection is open.
    void sendText(const QByteArray &utf8);
    // Starts the closing handshake with `code`; `ended` follows when the server answers or the
    // connection goes, and after a short wait at most.
    void close(int code);

Q_SIGNALS:
    void opened();
    void textMessage(const QByteArray &utf8);
    // Once, when the connection is over: the code of the closing handshake (the server's, or
    // ours when it did not send one), or none when the connection failed or broke without one.
    void ended(std::optional<int> closeCode);

private:
    enum class Stage { Connecting, Handshake, Open, Closing, Ended };
    enum Opcode : quint8 { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

    void startHandshake();
    void readAvailable();
    bool readHandshake();
    bool upgrade(const QByteArray &answer);
    bool readFrameHeader();
    bool readPayload();
    void frameDone();
    void control(quint8 opcode, const QByteArray &payload);
    void sendFrame(quint8 opcode, const QByteArray &payload);
    void fail(int code);
    void end(std::optional<int> code);

    const qint64 m_messageLimit;
    QSslSocket *m_socket;
    QTimer m_closeWait;
    Stage m_stage = Stage::Connecting;
    QByteArray m_key;        // the handshake's Sec-WebSocket-Key
    QByteArray m_request;    // the handshake, sent once connected
    QByteArray m_answer;     // the server's answer to it, as far as it came
    // The frame being read: its header as far as it came, then what is left of its payload.
    QByteArray m_header;
    quint8 m_opcode = 0;
    bool m_final = false;
    qint64 m_payloadLeft = 0;
    QByteArray m_control;    // a control frame's payload
    // The message being put together from its frames, sized as each frame header comes.
    QByteArray m_message;
    qint64 m_messageSize = 0;
    bool m_inMessage = false;
    bool m_binary = false;   // the message is binary: read past, not kept
    bool m_failed = false;   // we refused what the server sent and read nothing more
    std::optional<int> m_closeSent;
    std::optional<int> m_closeReceived;
};

} // namespace tarvolin
