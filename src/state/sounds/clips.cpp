#include "state/sounds/clips.h"

#include "api/models/sound_times.h"
#include "state/sounds/sound_address.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <utility>

namespace tarvolin {

Q_LOGGING_CATEGORY(lcSounds, "tarvolin.sounds", QtInfoMsg)

namespace {

// A player that plays on whether or not its stop function is kept: the first call of that
// function, its end or its failure lets it go; later calls do nothing.
struct OwnedClip
{
    QPointer<AudioClip> clip;

    void release()
    {
        // Later, since the release may come from inside the player's own signal.
        if (AudioClip *playing = clip.data()) {
            clip.clear();
            playing->stop();
            playing->deleteLater();
        }
    }
};

ClipPlayer::Stop stopOf(std::shared_ptr<OwnedClip> owned)
{
    return [owned] { owned->release(); };
}

} // namespace

Clips::Clips(std::unique_ptr<AudioOutput> output, QString assets, QString temporary,
             QObject *parent)
    : QObject(parent), m_output(std::move(output)), m_assets(std::move(assets)),
      m_temporary(std::move(temporary))
{
}

Clips::~Clips()
{
    disposeClips();
}

QUrl Clips::assetUrl(const QString &asset) const
{
    return QUrl::fromLocalFile(QDir(m_assets).filePath(asset));
}

void Clips::playClip(const QString &asset)
{
    AudioClip *clip = m_cache.value(asset);
    if (!clip) {
        clip = adopt(m_output->make());
        m_cache.insert(asset, clip);
        connect(clip, &AudioClip::failed, this, [this, asset, clip](const QString &error) {
            qCDebug(lcSounds).noquote() << "sound " + asset + ": " + error;
            // The next call starts over with a fresh player.
            if (m_cache.value(asset) == clip)
                m_cache.remove(asset);
            clip->deleteLater();
        });
        clip->setLooping(false);
        clip->load(assetUrl(asset));
    } else {
        // A clip still playing starts again rather than playing twice over itself.
        clip->stop();
    }
    clip->play();
}

ClipPlayer::Stop Clips::loopClip(const QString &asset)
{
    AudioClip *clip = adopt(m_output->make());
    auto owned = std::make_shared<OwnedClip>(OwnedClip{clip});
    connect(clip, &AudioClip::failed, clip, [asset, owned](const QString &error) {
        qCDebug(lcSounds).noquote() << "sound " + asset + ": " + error;
        owned->release();
    });
    clip->setLooping(true);
    clip->load(assetUrl(asset));
    clip->play();
    return stopOf(std::move(owned));
}

ClipPlayer::Stop Clips::playPart(qint64 startMs, qint64 endMs, double volume, Source source)
{
    AudioClip *clip = adopt(m_output->make());
    auto owned = std::make_shared<OwnedClip>(OwnedClip{clip});
    Stop stop = stopOf(owned);
    auto fail = [stop](const QString &error) {
        qCDebug(lcSounds).noquote() << "sound part: " + error;
        stop();
    };
    QUrl address;
    if (const QByteArray *bytes = std::get_if<QByteArray>(&source)) {
        QString error;
        const QString file = partFile(*bytes, error);
        if (file.isEmpty()) {
            fail(error);
            return stop;
        }
        address = QUrl::fromLocalFile(file);
    } else {
        address = std::get<QUrl>(source);
        if (!isPlayableSoundAddress(address)) {
            fail(QStringLiteral("refused the address"));
            return stop;
        }
    }
    connect(clip, &AudioClip::failed, clip, [owned](const QString &error) {
        qCDebug(lcSounds).noquote() << "sound part: " + error;
        owned->release();
    });
    clip->setLooping(false);
    clip->setVolume(std::clamp(volume, 0.0, 1.0));
    clip->load(address);
    if (startMs > 0)
        clip->seek(startMs);
    clip->play();
    // The timer goes with the player, so a part stopped early leaves nothing behind.
    // No part is longer than the longest sound, whatever the times given.
    QTimer::singleShot(std::chrono::milliseconds(soundPartMs(startMs, endMs)), clip, [owned] { owned->release(); });
    return stop;
}

AudioClip *Clips::adopt(std::unique_ptr<AudioClip> clip)
{
    // Every player goes with the clip player at the latest.
    clip->setParent(this);
    return clip.release();
}

void Clips::disposeClips()
{
    for (AudioClip *clip : std::as_const(m_cache))
        clip->deleteLater();
    m_cache.clear();
}

QString Clips::partFileName(const QByteArray &bytes)
{
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("tarvolin-sound-%1-%2").arg(bytes.size()).arg(QString::fromLatin1(hash));
}

QString Clips::partFile(const QByteArray &bytes, QString &error) const
{
    const QString path = QDir(m_temporary).filePath(partFileName(bytes));
    // Files appear only whole (written aside, then renamed), so one of the right size is ours.
    const QFileInfo existing(path);
    if (existing.isFile() && existing.size() == bytes.size())
        return path;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return {};
    }
    return path;
}

} // namespace tarvolin
