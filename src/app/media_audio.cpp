#include "app/media_audio.h"

#include "app/app_logging.h"
#include "app/app_folder.h"

#include <QDir>

namespace tarvolin {

namespace {

// A clip of the module's player. Without the module every clip fails once it is loaded, as a
// player does that cannot play.
class MediaClip : public AudioClip
{
public:
    MediaClip(SoundPlayer::Make make, QString failure) : m_failure(std::move(failure))
    {
        if (make) {
            // The player calls back while this clip owns it.
            m_player.reset(make([this](const QString &error) { Q_EMIT failed(error); }));
        }
    }

    void setLooping(bool looping) override
    {
        if (m_player)
            m_player->setLooping(looping);
    }
    void setVolume(double volume) override
    {
        if (m_player)
            m_player->setVolume(volume);
    }
    void load(const QUrl &source) override
    {
        if (m_player) {
            m_player->load(source);
            return;
        }
        // Later, as a player's failures come: the caller connects after making the clip.
        QMetaObject::invokeMethod(this, [this] { Q_EMIT failed(m_failure); }, Qt::QueuedConnection);
    }
    void seek(qint64 ms) override
    {
        if (m_player)
            m_player->seek(ms);
    }
    void play() override
    {
        if (m_player)
            m_player->play();
    }
    void stop() override
    {
        if (m_player)
            m_player->stop();
    }

private:
    std::unique_ptr<SoundPlayer> m_player;
    const QString m_failure;
};

} // namespace

MediaAudio::MediaAudio(QString moduleFolder)
    : m_moduleFolder(moduleFolder.isEmpty() ? appFolder() : std::move(moduleFolder))
{
}

SoundPlayer::Make MediaAudio::maker()
{
    if (m_make || !m_failure.isEmpty())
        return m_make;
    // The media stack says what it cannot do on the console, once per player.
    m_console.emplace();
    m_module.setFileName(QDir(m_moduleFolder).filePath(QLatin1String(kSoundModule)));
    m_make = reinterpret_cast<SoundPlayer::Make>(m_module.resolve(kMakeSoundPlayer));
    if (!m_make) {
        m_failure = QStringLiteral("no sound module: ") + m_module.errorString();
        qCWarning(lcApp).noquote() << m_failure;
    }
    return m_make;
}

std::unique_ptr<AudioClip> MediaAudio::make()
{
    const SoundPlayer::Make found = maker();
    return std::make_unique<MediaClip>(found, m_failure);
}

} // namespace tarvolin
