/*
 * Turns a part asked for by web address into one played from bytes. playPart hands bytes and
 * addresses other than http or https straight on, plays a kept file at once, and otherwise queues
 * the part and starts a fetch unless one for that address is running. When the reply finishes,
 * fetched() keeps the bytes and plays the queued parts that were not stopped.
 */
#include "state/sounds/fetched_parts.h"

#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

namespace tarvolin {

Q_DECLARE_LOGGING_CATEGORY(lcSounds)

FetchedParts::FetchedParts(std::unique_ptr<ClipPlayer> inner, QObject *parent)
    : QObject(parent), m_inner(std::move(inner))
{
}

FetchedParts::~FetchedParts()
{
    disposeClips();
}

ClipPlayer::Stop FetchedParts::playPart(qint64 startMs, qint64 endMs, double volume, Source source)
{
    const QUrl *address = std::get_if<QUrl>(&source);
    if (!address || (address->scheme() != u"http" && address->scheme() != u"https"))
        return m_inner->playPart(startMs, endMs, volume, std::move(source));
    if (const auto kept = m_kept.constFind(*address); kept != m_kept.cend())
        return m_inner->playPart(startMs, endMs, volume, *kept);
    // The copy in the queue and the returned stop share these pointers, so a cancel reaches the
    // queue and the player's stop reaches the caller.
    Waiting waiting{startMs, endMs, volume, std::make_shared<Stop>(), std::make_shared<bool>(false)};
    m_waiting[*address].append(waiting);
    if (!m_fetching.contains(*address)) {
        QNetworkRequest request(*address);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = m_network.get(request);
        m_fetching.insert(*address, reply);
        const QUrl asked = *address;
        connect(reply, &QNetworkReply::finished, this, [this, asked, reply] { fetched(asked, reply); });
        // The address comes from another member: what no sound is that long is not read.
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
            // total is -1 when the server gives no length, so received is checked too. The abort
            // finishes the reply with an error, and fetched() then drops the waiting parts.
            if (received > kLargest || total > kLargest)
                reply->abort();
        });
    }
    // Stopped before the file came, it never plays; stopped later, its player stops.
    return [stop = waiting.stop, cancelled = waiting.cancelled] {
        if (std::exchange(*cancelled, true))
            return;
        if (*stop)
            (*stop)();
    };
}

void FetchedParts::fetched(const QUrl &address, QNetworkReply *reply)
{
    reply->deleteLater();
    m_fetching.remove(address);
    // Taken on failure too, so those parts never play and a later ask fetches again.
    const QList<Waiting> waiting = m_waiting.take(address);
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcSounds).noquote() << "sound part: the file did not come:" << reply->errorString();
        return;
    }
    const QByteArray bytes = reply->readAll();
    keep(address, bytes);
    for (const Waiting &part : waiting) {
        if (!*part.cancelled)
            *part.stop = m_inner->playPart(part.startMs, part.endMs, part.volume, bytes);
    }
}

void FetchedParts::keep(const QUrl &address, const QByteArray &bytes)
{
    m_kept.insert(address, bytes);
    // Removing first keeps one entry per address; a 25th address pushes out the one fetched
    // longest ago, however often it was played.
    m_order.removeAll(address);
    m_order.append(address);
    while (m_order.size() > kKept)
        m_kept.remove(m_order.takeFirst());
}

void FetchedParts::disposeClips()
{
    for (const QPointer<QNetworkReply> &reply : std::exchange(m_fetching, {})) {
        if (reply) {
            // abort() emits finished at once; without the disconnect, fetched() would run in the
            // middle of the disposal.
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
    m_waiting.clear();
    m_inner->disposeClips();
}

} // namespace tarvolin
