// A local backend for running the client without the real service: one seeded demo account,
// sign-in by an e-mailed code (the "e-mail" is a line on the console), the REST calls the first
// screens make and the gateway with READY and the events of a living account. Listens on
// 127.0.0.1 only.
#pragma once

#include "demo_account.h"
#include "dev_lively.h"

#include "support/fake_backend.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

class DevServer : public QObject
{
    Q_OBJECT

public:
    // Gets the lines meant for the console.
    using Log = std::function<void(const QString &line)>;

    static constexpr int kHeartbeatMs = 41250;
    static constexpr int kCodeTries = 5;

    // `port` 0 takes a free one.
    DevServer(quint16 port, Log log, QObject *parent = nullptr);

    bool isListening() const { return m_backend.isListening(); }
    // Gets one line per request ("GET /api/v1/me"), per accepted identify ("gateway identify")
    // and per READY sent ("gateway ready" and the server ids in their order).
    void setRequestLog(Log log) { m_requestLog = std::move(log); }
    QUrl baseUrl() const { return m_backend.baseUrl(); }

    // Lets the other members act every few seconds.
    void startLively();
    // One happening of the other members, told to every identified connection; gives what was
    // told.
    QList<DevEvent> stepLively();

private:
    struct PendingCode
    {
        QString code;
        int triesLeft = kCodeTries;
    };
    struct Connection
    {
        std::optional<QString> sessionId;   // set once identified or resumed
        qint64 seq = 0;
    };

    std::optional<FakeReply> answer(const FakeRequest &request);
    FakeReply mailCode(const FakeRequest &request);
    FakeReply verify(const FakeRequest &request);
    FakeReply history(const QString &channelId, const FakeRequest &request) const;
    FakeReply postMessage(const QString &channelId, const FakeRequest &request);
    FakeReply markRead(const QString &channelId, const FakeRequest &request);
    bool isSignedIn(const FakeRequest &request) const;

    void onConnected(int connection);
    void onFrame(const ClientFrame &frame);
    void send(int connection, QJsonObject frame);
    void dispatch(int connection, const QString &event, const QJsonObject &data);
    void broadcast(const QString &event, const QJsonObject &data);

    FakeBackend m_backend;
    DemoAccount m_account;
    Log m_log;
    Log m_requestLog;
    QHash<QString, PendingCode> m_codes;   // by e-mail address
    QSet<QString> m_tokens;
    QSet<QString> m_sessions;
    QHash<int, Connection> m_connections;
    DevLively m_lively{m_account, 1};
    QTimer m_livelyTimer;
};
