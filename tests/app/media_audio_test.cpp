// The platform's players come from the sound module, loaded with the first clip: a clip of the
// module reports what its player reports, and without the module every clip fails, saying why.
#include "app/media_audio.h"

#include "support/named_cases.h"
#include "support/sound_probes.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

struct Case
{
    const char *name;
    bool moduleThere;
    bool failsForWantOfModule;
};

class MediaAudioTest : public testing::TestWithParam<Case>
{};

TEST_P(MediaAudioTest, AClipOfAMissingFileFails)
{
    QTemporaryDir empty;
    MediaAudio audio(GetParam().moduleThere ? QStringLiteral(TARVOLIN_SOUND_MODULE_FOLDER)
                                            : empty.path());
    for (int made = 0; made < 2; ++made) {   // the second clip reuses the first load's outcome
        std::unique_ptr<AudioClip> clip = audio.make();
        std::optional<QString> failure;
        QObject::connect(clip.get(), &AudioClip::failed,
                         [&](const QString &error) { failure = error; });
        clip->load(QUrl::fromLocalFile(empty.filePath(QStringLiteral("missing.wav"))));
        clip->play();
        ASSERT_TRUE(waitUntil([&] { return failure.has_value(); }));
        EXPECT_EQ(failure->startsWith(u"no sound module"), GetParam().failsForWantOfModule)
            << failure->toStdString();
    }
}

const Case kCases[] = {
    {"Loaded", true, false},
    {"Missing", false, true},
};

INSTANTIATE_TEST_SUITE_P(Module, MediaAudioTest, testing::ValuesIn(kCases), CaseName());

// A sound server of the test's own, with a null sink as the speaker, that the test can kill as
// a crash would and start again at the same address; the process speaks to it while it lives.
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
// thread free (a player torn down there blocked it for good); once the server is back, new
// clips are heard again.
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
    {
        SpeakerLevel speaker;
        ASSERT_TRUE(speaker.isOpen());
        std::unique_ptr<AudioClip> playing = loop();
        ASSERT_TRUE(waitUntil([&] { return speaker.level() > kHeard; }, 10000)) << speaker.level();
        pulse.kill();
        // Cues asked for meanwhile play into nothing and go; none of it holds this thread.
        for (int cue = 0; cue < 3; ++cue) {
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
    EXPECT_TRUE(waitUntil([&] { return speaker.level() > kHeard; }, 10000)) << speaker.level();
}

} // namespace

} // namespace tarvolin
