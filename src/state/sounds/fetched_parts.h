// A clip player in front of another that fetches the sound file of a part played from an address
// once and keeps its bytes, so that a sound played again (a soundboard's clip) is played from
// them rather than fetched anew, and a platform player never streams it from the web itself.
#pragma once

#include "state/sounds/clips.h"

#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>

#include <memory>

class QNetworkReply;

namespace tarvolin {

// A QObject only as the context of its replies' connections: it has no signals of its own.
class FetchedParts : public QObject, public ClipPlayer
{
public:
    // Plays through `inner`, which it owns.
    explicit FetchedParts(std::unique_ptr<ClipPlayer> inner, QObject *parent = nullptr);
    ~FetchedParts() override;

    void playClip(const QString &asset) override { m_inner->playClip(asset); }
    Stop loopClip(const QString &asset) override { return m_inner->loopClip(asset); }
    Stop playPart(qint64 startMs, qint64 endMs, double volume, Source source) override;
    void disposeClips() override;

    // How many sound files are kept at most; the oldest goes first.
    static constexpr qsizetype kKept = 24;
    // The longest sound file fetched, in bytes.
    static constexpr qint64 kLargest = 8 << 20;

private:
    struct Waiting
    {
        qint64 startMs;
        qint64 endMs;
        double volume;
        std::shared_ptr<Stop> stop;   // empty until it plays; cleared when stopped first
        std::shared_ptr<bool> cancelled;
    };

    void fetched(const QUrl &address, QNetworkReply *reply);
    void keep(const QUrl &address, const QByteArray &bytes);

    std::unique_ptr<ClipPlayer> m_inner;
    QNetworkAccessManager m_network;
    QHash<QUrl, QByteArray> m_kept;
    QList<QUrl> m_order;   // oldest first
    QHash<QUrl, QList<Waiting>> m_waiting;
    QHash<QUrl, QPointer<QNetworkReply>> m_fetching;
};

} // namespace tarvolin
