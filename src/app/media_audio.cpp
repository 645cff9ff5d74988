#include "app/media_audio.h"

#include "app/app_logging.h"
#include "app/app_folder.h"
#include "app/sound_thread.h"

#include <QDir>

#include <functional>
#include <mutex>

namespace tarvolin {

namespace {

// The clip's side of its player's failures: the player reports on its own thread, and a report
// reaches the clip only while the clip lives.
struct FailureRelay
{
    std::mutex lock;
    AudioClip *clip = nullptr;

    void tell(const QString &error)
    {
        const std::lock_guard guard(lock);
        if (AudioClip *target = clip)
            QMetaObject::invokeMethod(target, [target, error] { Q_EMIT target->failed(error); },
                                      Qt::QueuedConnection);
    }
};

// A clip of the module's player, which is made, driven and destroyed on its output's sound
// thread. Without the module every clip fails once it is loaded, as a player does that cannot
// play.
class MediaClip : public AudioClip
{
public:
    MediaClip(std::shared_ptr<SoundThread> home, SoundPlayer::Make make, QString failure)
        : m_failure(std::move(failure)), m_home(std::move(home))
    {
        m_relay->clip = this;
        if (!make)
            return;
        post([make, relay = m_relay](std::unique_ptr<SoundPlayer> &player) {
            player.reset(make([relay](const QString &error) { relay->tell(error); }));
        });
    }
    ~MediaClip() override
    {
        {
            const std::lock_guard guard(m_relay->lock);
            m_relay->clip = nullptr;
        }
        post([](std::unique_ptr<SoundPlayer> &player) { player.reset(); });
    }

    void setLooping(bool looping) override
    {
        run([looping](SoundPlayer &player) { player.setLooping(looping); });
    }
    void setVolume(double volume) override
    {
        run([volume](SoundPlayer &player) { player.setVolume(volume); });
    }
    void load(const QUrl &source) override
    {
        if (m_home) {
            run([source](SoundPlayer &player) { player.load(source); });
            return;
        }
        // Later, as a player's failures come: the caller connects after making the clip.
        QMetaObject::invokeMethod(this, [this] { Q_EMIT failed(m_failure); }, Qt::QueuedConnection);
    }
    void seek(qint64 ms) override
    {
        run([ms](SoundPlayer &player) { player.seek(ms); });
    }
    void play() override
    {
        run([](SoundPlayer &player) { player.play(); });
    }
    void stop() override
    {
        run([](SoundPlayer &player) { player.stop(); });
    }

private:
    // Queued to the sound thread, in the order asked; nothing without the module.
    void post(std::function<void(std::unique_ptr<SoundPlayer> &)> work)
    {
        if (m_home)
            m_home->post([player = m_player, work = std::move(work)] { work(*player); });
    }
    void run(std::function<void(SoundPlayer &)> work)
    {
        post([work = std::move(work)](std::unique_ptr<SoundPlayer> &player) {
            if (player)
                work(*player);
        });
    }

    const QString m_failure;
    const std::shared_ptr<FailureRelay> m_relay = std::make_shared<FailureRelay>();
    // Touched only on the sound thread.
    const std::shared_ptr<std::unique_ptr<SoundPlayer>> m_player =
        std::make_shared<std::unique_ptr<SoundPlayer>>();
    const std::shared_ptr<SoundThread> m_home;   // null without the module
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
    if (!found)
        return std::make_unique<MediaClip>(nullptr, found, m_failure);
    if (!m_home || m_home->stuck()) {
        if (m_home)
            qCWarning(lcApp) << "sounds: a player did not come back; later sounds play on a new thread";
        m_home = std::make_shared<SoundThread>();
    }
    return std::make_unique<MediaClip>(m_home, found, m_failure);
}

} // namespace tarvolin
