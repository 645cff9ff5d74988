// A gateway whose connection keeps breaking: a scripted server dispatches numbered events every
// few milliseconds and ends the connection at random (an abort, 1001, 1011, 4000 or 4009) for a
// bounded time. Every event the server owes after a resume arrives exactly once and in order, a
// lost session leads to a fresh identify, and the statuses follow the connections.
#include "api/gateway.h"

#include "support/fake_backend.h"

#include <QEventLoop>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <iostream>
#include <optional>
#include <utility>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;

constexpr auto kChaos = 15s;                 // how long the server keeps breaking connections
constexpr auto kTick = 3ms;                  // one numbered event per tick
constexpr int kLongestConnectionMs = 400;    // each connection ends within this
constexpr quint32 kSeed = 20261226;

constexpr int kAbort = 0;   // no close frame at all
constexpr std::array kDrops{kAbort, 1001, 1011, 4000, 4009};
constexpr int kSessionLost = 4009;

QUrl gatewayAddress(QUrl base)
{
    base.setScheme("ws");
    base.setPath("/gateway");
    return base;
}

// The server's side: one resumable session at a time, whose events are numbered from 1 (its
// READY); events made while no connection is attached are owed and replayed on resume.
class ChaosServer : public QObject
{
public:
    // `delivered` gives the newest event number of a session that the client has handed on.
    ChaosServer(FakeGateway &gateway, std::function<qint64(const QString &)> delivered)
        : m_gateway(gateway), m_delivered(std::move(delivered)), m_random(kSeed)
    {
        connect(&m_gateway, &FakeGateway::connected, this, &ChaosServer::opened);
        connect(&m_gateway, &FakeGateway::frameReceived, this, &ChaosServer::received);
        m_ticks.setTimerType(Qt::PreciseTimer);
        connect(&m_ticks, &QTimer::timeout, this, &ChaosServer::tick);
        m_ticks.start(kTick);
    }

    // Stops breaking connections and making events; what is owed is still delivered.
    void calm()
    {
        m_calm = true;
        m_ticks.stop();
    }

    const std::optional<QString> &session() const { return m_session; }
    qint64 made() const { return m_made; }
    int drops(int kind) const { return m_drops.value(kind); }
    int dropCount() const { return m_dropCount; }
    // Whether a connection receives the session's events: one that resumed or identified after
    // the last drop, so the client has seen that drop.
    bool attached() const { return m_attached != 0; }
    int identifies() const { return m_identifies; }
    int resumes() const { return m_resumes; }
    const QStringList &faults() const { return m_faults; }

private:
    void opened(int connection)
    {
        m_gateway.sendTo(connection, R"({"op":"hello","d":{"heartbeat_ms":60000}})");
        if (m_calm)
            return;
        const int kind = kDrops[m_random.bounded(int(kDrops.size()))];
        QTimer::singleShot(m_random.bounded(kLongestConnectionMs), Qt::PreciseTimer, this,
                           [this, connection, kind] { drop(connection, kind); });
    }

    void drop(int connection, int kind)
    {
        if (m_calm || m_ended.contains(connection))
            return;
        m_ended.insert(connection);
        if (m_attached == connection)
            m_attached = 0;
        if (kind == kSessionLost) {
            m_session.reset();
            m_identifyOwed = true;
        }
        ++m_drops[kind];
        ++m_dropCount;
        if (kind == kAbort)
            m_gateway.abortConnection(connection);
        else
            m_gateway.closeConnection(connection, kind);
    }

    void received(const ClientFrame &frame)
    {
        if (m_ended.contains(frame.connection))
            return;   // a connection being closed reads nothing more
        const JsonValue d = frame.json["d"];
        const std::string_view op = frame.json["op"].textView();
        if (op == "heartbeat") {
            m_gateway.sendTo(frame.connection, R"({"op":"heartbeat_ack"})");
        } else if (op == "identify") {
            ++m_identifies;
            m_identifyOwed = false;
            m_session = QStringLiteral("s%1").arg(m_identifies);
            m_made = 1;
            m_attached = frame.connection;
            m_gateway.sendTo(frame.connection, R"({"op":"dispatch","t":"READY","s":1,"d":{"session_id":")"
                                                   + m_session->toUtf8() + R"(","n":1}})");
        } else if (op == "resume") {
            resume(frame.connection, d["session_id"].text(), d["seq"].integer());
        }
    }

    void resume(int connection, const QString &sessionId, qint64 seq)
    {
        ++m_resumes;
        if (m_identifyOwed || sessionId != m_session) {
            m_faults << QStringLiteral("resumed %1 after it was lost").arg(sessionId);
            return;
        }
        if (seq != m_delivered(sessionId) || seq > m_made) {
            m_faults << QStringLiteral("resumed %1 at %2 after %3 of %4 events")
                            .arg(sessionId)
                            .arg(seq)
                            .arg(m_delivered(sessionId))
                            .arg(m_made);
            return;
        }
        m_attached = connection;
        for (qint64 n = seq + 1; n <= m_made; ++n)
            send(n);
        m_gateway.sendTo(connection, R"({"op":"resumed"})");
    }

    void tick()
    {
        if (!m_session)
            return;
        ++m_made;
        if (m_attached)
            send(m_made);
    }

    void send(qint64 n)
    {
        const QByteArray number = QByteArray::number(n);
        m_gateway.sendTo(m_attached, R"({"op":"dispatch","t":"TICK","s":)" + number
                                         + R"(,"d":{"session":")" + m_session->toUtf8()
                                         + R"(","n":)" + number + "}}");
    }

    FakeGateway &m_gateway;
    const std::function<qint64(const QString &)> m_delivered;
    QRandomGenerator m_random;
    QTimer m_ticks;
    bool m_calm = false;
    std::optional<QString> m_session;   // none once lost
    qint64 m_made = 0;                  // the newest event of the session
    int m_attached = 0;                 // the connection that receives the session's events
    bool m_identifyOwed = false;        // the session was lost; only an identify may follow
    QSet<int> m_ended;
    QHash<int, int> m_drops;            // by kind
    int m_dropCount = 0;
    int m_identifies = 0;
    int m_resumes = 0;
    QStringList m_faults;
};

// What the client delivered: per session, the event numbers in arrival order.
struct Delivered
{
    QStringList sessions;                 // in the order their READY arrived
    QHash<QString, QList<qint64>> numbers;
    QStringList faults;

    void add(const GatewayEvent &event)
    {
        if (event.t == u"READY") {
            const QString session = event.d["session_id"].text();
            if (sessions.contains(session))
                faults << "a second READY of " + session;
            sessions << session;
            numbers[session] << event.d["n"].integer();
            return;
        }
        const QString session = event.d["session"].text();
        if (sessions.isEmpty() || sessions.last() != session)
            faults << "an event of " + session + " outside its session";
        numbers[session] << event.d["n"].integer();
    }

    // Numbers 1, 2, 3, ... with no gap, repeat or swap.
    QString gapIn(const QString &session) const
    {
        const QList<qint64> &got = numbers[session];
        for (qsizetype i = 0; i < got.size(); ++i) {
            if (got[i] != i + 1)
                return QStringLiteral("%1: event %2 arrived in place of %3").arg(session).arg(got[i]).arg(i + 1);
        }
        return {};
    }

    qint64 last(const QString &session) const
    {
        const QList<qint64> &got = numbers[session];
        return got.isEmpty() ? 0 : got.last();
    }
};

TEST(GatewayChaos, EveryOwedEventArrivesOnceAndInOrder)
{
    SCOPED_TRACE(testing::Message() << "drops drawn from seed " << kSeed);
    FakeBackend backend;
    Delivered delivered;
    ChaosServer server(backend.gateway(),
                       [&](const QString &session) { return delivered.last(session); });
    Gateway gateway(gatewayAddress(backend.baseUrl()), QStringLiteral("token"), [](int) { return 2; });
    QList<GatewayStatus> statuses;
    QObject::connect(&gateway, &Gateway::event, &gateway,
                     [&](const GatewayEvent &event) { delivered.add(event); });
    QObject::connect(&gateway, &Gateway::statusChanged, &gateway,
                     [&](GatewayStatus status) { statuses << status; });

    gateway.open();
    QEventLoop chaos;
    QTimer::singleShot(kChaos, &chaos, &QEventLoop::quit);
    chaos.exec();
    server.calm();

    // Once calm, the client ends up in the server's session with everything it was owed, on a
    // connection made after the last drop: a drop just before the calm may not have reached it yet.
    const bool settled = QTest::qWaitFor(
        [&] {
            return gateway.status() == GatewayStatus::Ready && server.session() && server.attached()
                   && !delivered.sessions.isEmpty() && delivered.sessions.last() == *server.session()
                   && delivered.last(*server.session()) == server.made()
                   && !statuses.isEmpty() && statuses.last() == GatewayStatus::Ready;
        },
        5000);
    gateway.close();
    ASSERT_TRUE(settled) << "the server made " << server.made() << " events, the client got "
                         << (delivered.sessions.isEmpty() ? 0 : delivered.last(delivered.sessions.last()))
                         << "; " << server.faults().join("; ").toStdString();

    EXPECT_EQ(server.faults(), QStringList());
    EXPECT_EQ(delivered.faults, QStringList());
    qint64 events = 0;
    for (const QString &session : delivered.sessions) {
        EXPECT_EQ(delivered.gapIn(session), QString());
        events += delivered.numbers[session].size();
    }
    // A new session only where the old one was lost.
    EXPECT_LE(delivered.sessions.size(), 1 + server.drops(kSessionLost));
    for (const int kind : kDrops)
        EXPECT_GT(server.drops(kind), 0) << "no drop of kind " << kind;
    EXPECT_GT(server.resumes(), 0);

    // Statuses: one reconnecting per ended connection, never two readies in a row, never signed out.
    EXPECT_EQ(statuses.count(GatewayStatus::Reconnecting), server.dropCount());
    EXPECT_EQ(statuses.count(GatewayStatus::SignedOut), 0);
    for (qsizetype i = 1; i < statuses.size(); ++i)
        EXPECT_FALSE(statuses[i] == GatewayStatus::Ready && statuses[i - 1] == GatewayStatus::Ready)
            << "two readies at " << i;
    std::cout << "chaos: " << events << " events in " << delivered.sessions.size() << " sessions, "
              << server.dropCount() << " drops, " << server.resumes() << " resumes\n";
}

} // namespace

} // namespace tarvolin
