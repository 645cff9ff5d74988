#include "app/media_audio.h"

#include "app/app_logging.h"
#include "app/app_folder.h"

#include <QDir>
#include <QThread>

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

// A clip of the module's player, which is made, driven and destroyed on a thread of its own:
// a player whose sound server went away can block for good in its teardown, and then it blocks
// only that thread, never the caller's; the next clip's player, on a new thread, plays again
// once the server is back. Without the module every clip fails once it is loaded, as a player
// does that cannot play.
class MediaClip : public AudioClip
{
public:
    MediaClip(SoundPlayer::Make make, QString failure) : m_failure(std::move(failure))
    {
        m_relay->clip = this;
        if (!make)
            return;
        m_home = new QThread;
        m_home->setObjectName(QStringLiteral("sound player"));
        // Let go once it has finished; a thread blocked for good is left to the process's end.
        QObject::connect(m_home, &QThread::finished, m_home, &QObject::deleteLater);
        m_context = new QObject;
        m_context->moveToThread(m_home);
        m_home->start();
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
        if (!m_home)
            return;
        QObject *context = m_context;
        QThread *home = m_home;
        post([context, home](std::unique_ptr<SoundPlayer> &player) {
            player.reset();
            context->deleteLater();   // goes with the thread's end
            home->quit();
        });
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
    // Queued to the player's thread, in the order asked; nothing without the module.
    void post(std::function<void(std::unique_ptr<SoundPlayer> &)> work)
    {
        if (!m_home)
            return;
        QMetaObject::invokeMethod(
            m_context, [player = m_player, work = std::move(work)] { work(*player); },
            Qt::QueuedConnection);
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
    // Touched only on the player's thread.
    const std::shared_ptr<std::unique_ptr<SoundPlayer>> m_player =
        std::make_shared<std::unique_ptr<SoundPlayer>>();
    QThread *m_home = nullptr;
    QObject *m_context = nullptr;   // lives on m_home, for the queued calls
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
