#include "voice/ffi/local_relay.h"

#include "voice/loopback_server/media_server.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QUuid>

namespace tarvolin {

namespace {

// A ticket lives as long as a check may run.
constexpr qint64 kTicketSeconds = 24 * 3600;
// Both ends are on this machine: nothing arrives late or out of order to wait for.
constexpr int kReceiveLatencyMs = 10;

QString randomText()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

LocalRelay::LocalRelay() = default;

LocalRelay::~LocalRelay() = default;

QCoro::Task<LoopbackTickets> LocalRelay::open()
{
    if (!m_server) {
        auto server = std::make_unique<MediaServer>(AccessKeys{randomText(), randomText()});
        server->setReceiveLatency(kReceiveLatencyMs);
        if (!server->listen())
            throw MediaError("the loop-back server cannot listen");
        m_server = std::move(server);
    }
    const QString room = QStringLiteral("check:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const AccessKeys &keys = m_server->keys();
    co_return LoopbackTickets{
        m_server->url().toString(),
        mintAccessToken(keys, {QStringLiteral("send"), room, QStringLiteral("send")}, now, kTicketSeconds),
        mintAccessToken(keys, {QStringLiteral("receive"), room, QStringLiteral("receive")}, now,
                        kTicketSeconds)};
}

} // namespace tarvolin
