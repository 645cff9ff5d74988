#include "state/clips.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcSounds, "tarvolin.sounds", QtInfoMsg)

namespace {

// A player that belongs to a stop function: the first call lets it go, later calls do nothing.
struct OwnedClip
{
    std::unique_ptr<AudioClip> clip;

    void release()
    {
        // Later, since the release may come from inside the player's own signal.
        if (clip)
            clip.release()->deleteLater();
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
        clip = m_output->make().release();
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
    auto owned = std::make_shared<OwnedClip>(OwnedClip{m_output->make()});
    AudioClip *clip = owned->clip.get();
    // The player's own connection holds no owner, so a stopped loop is not kept alive by it.
    std::weak_ptr<OwnedClip> weak = owned;
    connect(clip, &AudioClip::failed, clip, [asset, weak](const QString &error) {
        qCDebug(lcSounds).noquote() << "sound " + asset + ": " + error;
        if (const auto held = weak.lock())
            held->release();
    });
    clip->setLooping(true);
    clip->load(assetUrl(asset));
    clip->play();
    return stopOf(std::move(owned));
}

ClipPlayer::Stop Clips::playPart(qint64 startMs, qint64 endMs, double volume, Source source)
{
    auto owned = std::make_shared<OwnedClip>(OwnedClip{m_output->make()});
    Stop stop = stopOf(owned);
    AudioClip *clip = owned->clip.get();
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
    }
    std::weak_ptr<OwnedClip> weak = owned;
    connect(clip, &AudioClip::failed, clip, [weak](const QString &error) {
        qCDebug(lcSounds).noquote() << "sound part: " + error;
        if (const auto held = weak.lock())
            held->release();
    });
    clip->setLooping(false);
    clip->setVolume(std::clamp(volume, 0.0, 1.0));
    clip->load(address);
    if (startMs > 0)
        clip->seek(startMs);
    clip->play();
    // The timer goes with the player, so a part stopped early leaves nothing behind.
    QTimer::singleShot(std::max<qint64>(0, endMs - startMs), clip, [weak] {
        if (const auto held = weak.lock())
            held->release();
    });
    return stop;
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
