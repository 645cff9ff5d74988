// The interface sounds against a sound server of the test's own, killed as a crash would kill it
// and started again at the same address. A program of its own: the process's connections to the
// sound server follow the one the test points it at.
#include "app/media_audio.h"

#include "support/sound_probes.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// A sound server with a null sink as the speaker; the process speaks to it while it lives.
class ThrowAwayPulse
{
public:
    ThrowAwayPulse() : m_before(qgetenv("PULSE_SERVER"))
    {
        qputenv("PULSE_SERVER", ("unix:" + m_folder.filePath(QStringLiteral("native"))).toUtf8());
    }
    ~ThrowAwayPulse()
    {
        kill();
        qputenv("PULSE_SERVER", m_before);
    }
    bool start()
    {
        const QString folder = m_folder.path();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), folder + QStringLiteral("/run"));
        environment.insert(QStringLiteral("PULSE_STATE_PATH"), folder + QStringLiteral("/state"));
        // Off the session bus, where the test session's own sound server holds the name a second
        // one asks for, and would refuse to start.
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("DISPLAY"));
        m_server.setProcessEnvironment(environment);
        m_server.start(QStringLiteral("pulseaudio"),
                       {"--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=no",
                        "--log-level=error",
                        "--load=module-native-protocol-unix auth-anonymous=1 socket=" + folder
                            + "/native",
                        "--load=module-null-sink sink_name=speaker"});
        if (!m_server.waitForStarted(3000))
            return false;
        return waitUntil([] { return QProcess::execute(QStringLiteral("pactl"), {"info"}) == 0; },
                         5000);
    }
    void kill()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.kill();
        m_server.waitForFinished(3000);
    }

private:
    QTemporaryDir m_folder;
    const QByteArray m_before;
    QProcess m_server;
};

// Playing a clip whose player outlived its sound server, and letting it go, leaves the caller's
// thread free (a player torn down there blocked it for good), and so do the many cues asked for
// while the server is away (players made and let go on several threads at once brought the
// process down); once the server is back, new clips are heard again.
TEST(MediaAudioServer, ASoundServerThatGoesCostsTheSoundsNeverTheCaller)
{
    ThrowAwayPulse pulse;
    if (!pulse.start())
        GTEST_SKIP() << "no sound server could be started";
    MediaAudio audio(QStringLiteral(TARVOLIN_SOUND_MODULE_FOLDER));
    const QUrl ring = QUrl::fromLocalFile(qEnvironmentVariable("TARVOLIN_ASSETS")
                                          + QStringLiteral("/sounds/ring_incoming.wav"));
    const auto loop = [&] {
        std::unique_ptr<AudioClip> clip = audio.make();
        clip->setLooping(true);
        clip->load(ring);
        clip->play();
        return clip;
    };
    for (int crash = 0; crash < 3; ++crash) {
        SCOPED_TRACE(crash);
        if (crash > 0) {
            ASSERT_TRUE(pulse.start());
        }
        SpeakerLevel speaker;
        ASSERT_TRUE(speaker.isOpen());
        std::unique_ptr<AudioClip> playing = loop();
        ASSERT_TRUE(waitUntil([&] { return speaker.level() > kHeard; }, 30000)) << speaker.level();
        pulse.kill();
        for (int cue = 0; cue < 40; ++cue) {
            std::unique_ptr<AudioClip> clip = audio.make();
            clip->load(ring);
            clip->play();
            QCoreApplication::processEvents();
        }
        playing.reset();
    }
    ASSERT_TRUE(pulse.start());
    SpeakerLevel speaker;
    ASSERT_TRUE(speaker.isOpen());
    std::unique_ptr<AudioClip> again = loop();
    EXPECT_TRUE(waitUntil([&] { return speaker.level() > kHeard; }, 30000)) << speaker.level();
}

} // namespace

} // namespace tarvolin
