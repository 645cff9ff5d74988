// A call on the real library against the loopback media server, heard at the test speaker's
// monitor: joins and leaves while a bot is being heard, over and over in one process; a bot that
// goes; a UI thread stalled in the middle of a call that the speaker does not hear; the
// microphone check captured while the UI thread is busy; twenty joins and leaves that keep
// nothing of ours; and a microphone unplugged in a call.
#include "voice/loopback_server/media_server.h"
#include "outside_call.h"

#include "voice/ffi/ffi_room.h"
#include "voice/ffi/local_audio.h"

#include "support/async.h"
#include "support/log_capture.h"
#include "support/sound_probes.h"

#include <QDateTime>
#include <QProcess>
#include <QElapsedTimer>
#include <QFile>

#include <glib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace tarvolin {

namespace {

const AccessKeys kKeys{QStringLiteral("devkey"), QStringLiteral("devsecret")};
const QString kRoom = QStringLiteral("voice:2074");

QString ticket(const QString &identity)
{
    return mintAccessToken(kKeys, {identity, kRoom, identity}, QDateTime::currentDateTimeUtc(),
                           600);
}

// Keeps this thread busy, as a long layout or a large read would.
void busyFor(std::chrono::milliseconds span)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < span.count()) {
    }
}

TEST(FfiCall, LeavingWhileABotIsHeardEndsCleanlyEveryTime)
{
    if (!qEnvironmentVariableIsSet("TARVOLIN_PULSE"))
        GTEST_SKIP() << "no sound server (scripts/with-pulse.sh starts one)";
    MediaServer server(kKeys);
    ASSERT_TRUE(server.listen());
    server.addBot(kRoom, "2001", "Bot", std::make_shared<BotPhrases>(BotPhrases::tones(1)));
    SpeakerLevel speaker;
    ASSERT_TRUE(speaker.isOpen());
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        FfiRoom room(FfiClient::acquire());
        runTask(room.connectTo(server.url().toString(), ticket("1002")), 15000);
        // The bot says a phrase of 1.5 s every 2 to 7 s of its own clock.
        ASSERT_TRUE(waitUntil([&] { return speaker.level() > kHeard; }, 15000))
            << "level " << speaker.level();
        // A busy moment just before, as in a real window: the sink is behind and refills in
        // several pulls when the leave comes.
        busyFor(std::chrono::milliseconds(60 + 10 * (round % 5)));
        runTask(room.leave(), 5000);
        EXPECT_EQ(room.state(), RoomState::Disconnected);
        EXPECT_TRUE(waitUntil([&] { return server.participants(kRoom).isEmpty(); }));
    }
    EXPECT_EQ(FfiHandle::unknownDrops(), 0);
}

// The library drops a subscribed track's handle itself when the subscription ends: a bot that
// goes leaves no handle dropped twice.
TEST(FfiCall, ABotThatGoesLeavesNoHandleDroppedTwice)
{
    MediaServer server(kKeys);
    ASSERT_TRUE(server.listen());
    server.addBot(kRoom, "2001", "Bot", std::make_shared<BotPhrases>(BotPhrases::tones(1)));
    LogCapture log;
    FfiRoom room(FfiClient::acquire());
    runTask(room.connectTo(server.url().toString(), ticket("1002")), 15000);
    const auto botTrack = [&] {
        const QList<RoomParticipant> remotes = room.remoteParticipants();
        return !remotes.isEmpty() && !remotes.first().publications.isEmpty()
               && remotes.first().publications.first().hasTrack;
    };
    ASSERT_TRUE(waitUntil(botTrack, 10000));
    server.removeBot(kRoom, "2001");
    EXPECT_TRUE(waitUntil([&] { return room.remoteParticipants().isEmpty(); }));
    runTask(room.leave(), 5000);
    EXPECT_TRUE(LogCapture::lines().filter(QStringLiteral("unknown FFI handle")).isEmpty())
        << LogCapture::lines().join('\n').toStdString();
}

// What the test speaker plays, every sample of it, read from its monitor.
class MonitorRecording : public QObject
{
public:
    MonitorRecording()
    {
        connect(&m_reader, &QProcess::readyReadStandardOutput, this,
                [this] { m_bytes += m_reader.readAllStandardOutput(); });
        m_reader.start(QStringLiteral("parec"),
                       {"--device=speaker.monitor", "--format=s16le", "--rate=48000",
                        "--channels=1", "--raw", "--latency-msec=10"});
        m_reader.waitForStarted(3000);
    }
    ~MonitorRecording() override
    {
        m_reader.kill();
        m_reader.waitForFinished(1000);
    }
    qsizetype samples() const { return m_bytes.size() / 2; }
    // The RMS of the 10 ms window at `first`, of full scale 1.
    double level(qsizetype first) const
    {
        const auto *data = reinterpret_cast<const std::int16_t *>(m_bytes.constData()) + first;
        double sum = 0;
        for (int i = 0; i < kWindow; ++i)
            sum += double(data[i]) * data[i];
        return std::sqrt(sum / kWindow) / 32768.0;
    }
    // The longest run of silent windows from `first` for `count` samples, in milliseconds.
    int longestGapMs(qsizetype first, qsizetype count) const
    {
        int longest = 0;
        int run = 0;
        for (qsizetype at = first; at + kWindow <= first + count; at += kWindow) {
            run = level(at) < kSilent ? run + 10 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    }
    static constexpr int kWindow = 480;

private:
    QProcess m_reader;
    QByteArray m_bytes;
};

// The jitter buffer's share: what a gap may be without the stall having been heard.
constexpr int kJitterMs = 60;

TEST(FfiCall, AStalledUIThreadIsNotHeardAtTheSpeaker)
{
    if (!qEnvironmentVariableIsSet("TARVOLIN_PULSE"))
        GTEST_SKIP() << "no sound server (scripts/with-pulse.sh starts one)";
    OutsideServer server;
    ASSERT_FALSE(server.url().isEmpty());
    FeedTone tone;
    ASSERT_TRUE(tone.isPlaying());
    OutsidePeer talking(server.url(), OutsideServer::ticket("1001", kRoom));
    ASSERT_TRUE(talking.hasPublished(15000));
    MonitorRecording monitor;
    FfiRoom room(FfiClient::acquire());
    runTask(room.connectTo(server.url(), OutsideServer::ticket("1002", kRoom)), 15000);
    const auto heard = [&] {
        return monitor.samples() > MonitorRecording::kWindow
               && monitor.level(monitor.samples() - MonitorRecording::kWindow) > kHeard;
    };
    ASSERT_TRUE(waitUntil(heard, 10000));
    // A steady half second first, then the stall in the middle of what is measured.
    const qsizetype steady = monitor.samples();
    ASSERT_TRUE(waitUntil([&] { return monitor.samples() >= steady + 24000; }));
    const qsizetype from = monitor.samples();
    busyFor(std::chrono::milliseconds(200));
    ASSERT_TRUE(waitUntil([&] { return monitor.samples() >= from + 48000; }));
    // A loaded machine may drop a window now and then; what is measured is that the stall is not
    // heard beyond what the jitter buffer hides, before as during it.
    EXPECT_LE(monitor.longestGapMs(steady, 24000), kJitterMs) << "the call was not steady before";
    EXPECT_LE(monitor.longestGapMs(from, 48000), kJitterMs);
    runTask(room.leave(), 5000);
}

// The resident memory of this process, in kilobytes.
qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// What the media library itself keeps of each room it closed, over nineteen joins and with room
// to spare; a join that leaked something of ours as well goes past it. The library's room holds
// itself through the encryption-state callback it sets on every room and never clears, so the
// room and its engine outlive the leave (about 0.40 MB of heap a join, three quarters of it made
// on the library's signalling thread, the rest on its runtime's workers). No request of ours
// reaches that callback: the disconnect, every handle dropped and the library's dispose leave it.
constexpr qint64 kLibraryKeepsKb = 16 * 1024;

// A call joined with the microphone on and someone heard, then left, twenty times: each leave
// lets go of every handle of the library, and the joins after the first keep no more than the
// library's own share.
TEST(FfiCall, JoiningAndLeavingKeepsNoMemory)
{
    if (!qEnvironmentVariableIsSet("TARVOLIN_PULSE"))
        GTEST_SKIP() << "no sound server (scripts/with-pulse.sh starts one)";
    OutsideServer server;
    ASSERT_FALSE(server.url().isEmpty());
    FeedTone tone;
    ASSERT_TRUE(tone.isPlaying());
    OutsidePeer talking(server.url(), OutsideServer::ticket("1001", kRoom));
    ASSERT_TRUE(talking.hasPublished(15000));
    SpeakerLevel speaker;
    ASSERT_TRUE(speaker.isOpen());
    const std::shared_ptr<FfiClient> client = FfiClient::acquire();
#ifdef __SANITIZE_ADDRESS__
    // The address sanitizer keeps freed memory aside for a while, so no figure is taken there; a
    // few rounds still show every handle let go, without twenty joins at its pace.
    constexpr int kRounds = 4;
#else
    constexpr int kRounds = 20;
#endif
    [[maybe_unused]] qint64 afterFirst = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        {
            FfiRoom room(client);
            runTask(room.connectTo(server.url(), OutsideServer::ticket("1002", kRoom)), 15000);
            runTask(room.setMicrophoneEnabled(true, {}), 10000);
            ASSERT_TRUE(waitUntil([&] { return speaker.level() > kHeard; }, 15000));
            runTask(room.leave(), 5000);
        }
        ASSERT_TRUE(waitUntil([] { return FfiHandle::live() == 0; })) << FfiHandle::live();
        if (round == 0)
            afterFirst = residentKb();
    }
    EXPECT_EQ(FfiHandle::unknownDrops(), 0);
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(residentKb() - afterFirst, kLibraryKeepsKb) << "kB kept over nineteen joins";
#endif
}

// A microphone of its own on the test's sound server, there while it lives.
class PluggedMicrophone
{
public:
    PluggedMicrophone()
    {
        m_modules << load({"module-null-sink", "sink_name=usb_feed"})
                  << load({"module-remap-source", "master=usb_feed.monitor", "source_name=usb_mic",
                           "source_properties=device.description=USB"});
    }
    ~PluggedMicrophone() { unplug(); }
    bool isPlugged() const { return !m_modules.contains(QString()); }
    void unplug()
    {
        while (!m_modules.isEmpty())
            QProcess::execute(QStringLiteral("pactl"), {"unload-module", m_modules.takeLast()});
    }

private:
    static QString load(const QStringList &arguments)
    {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"), QStringList{"load-module"} + arguments);
        pactl.waitForFinished(3000);
        return QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
    }

    QStringList m_modules;
};

// Counts GLib's criticals while it lives.
class GlibCriticals
{
public:
    GlibCriticals() : m_before(g_log_set_default_handler(&GlibCriticals::count, this)) {}
    ~GlibCriticals() { g_log_set_default_handler(m_before, nullptr); }
    int count() const { return m_count; }

private:
    static void count(const gchar *domain, GLogLevelFlags level, const gchar *message, gpointer self)
    {
        if (level & G_LOG_LEVEL_CRITICAL)
            ++static_cast<GlibCriticals *>(self)->m_count;
        g_log_default_handler(domain, level, message, nullptr);
    }

    GLogFunc m_before;
    int m_count = 0;
};

bool listed(FfiRoom &room, const QString &deviceId)
{
    const QList<MediaDevice> devices = runTask(room.devices(), 5000);
    return std::any_of(devices.cbegin(), devices.cend(),
                       [&](const MediaDevice &device) { return device.deviceId == deviceId; });
}

// The microphone in use unplugged in a call: the room tells the devices changed (the system moves
// the capture to another source without a word), nothing is let go twice, GLib says nothing on
// this thread, and the call leaves cleanly.
TEST(FfiCall, AMicrophoneUnpluggedInACallIsToldAndLetGoOnce)
{
    if (!qEnvironmentVariableIsSet("TARVOLIN_PULSE"))
        GTEST_SKIP() << "no sound server (scripts/with-pulse.sh starts one)";
    OutsideServer server;
    ASSERT_FALSE(server.url().isEmpty());
    PluggedMicrophone usb;
    ASSERT_TRUE(usb.isPlugged());
    GlibCriticals criticals;
    FfiRoom room(FfiClient::acquire());
    runTask(room.connectTo(server.url(), OutsideServer::ticket("1002", kRoom)), 15000);
    ASSERT_TRUE(waitUntil([&] { return listed(room, QStringLiteral("usb_mic")); }));
    runTask(room.setAudioInput(QStringLiteral("usb_mic")), 5000);
    runTask(room.setMicrophoneEnabled(true, {}), 10000);
    const std::optional<RoomParticipant> me = room.localParticipant();
    ASSERT_TRUE(me && !me->publications.isEmpty());
    const QString microphone = me->publications.first().sid;
    ASSERT_TRUE(waitUntil([&] {
        return runTask(room.senderStats(microphone), 5000).totalSamplesDuration.value_or(0) > 0.1;
    }));
    bool told = false;
    QObject::connect(&room, &MediaRoom::devicesChanged, [&] { told = true; });

    usb.unplug();
    EXPECT_TRUE(waitUntil([&] { return told; }, 5000));
    EXPECT_FALSE(listed(room, QStringLiteral("usb_mic")));
    EXPECT_EQ(criticals.count(), 0);
    runTask(room.leave(), 5000);
    EXPECT_TRUE(waitUntil([] { return FfiHandle::live() == 0; })) << FfiHandle::live();
    EXPECT_EQ(FfiHandle::unknownDrops(), 0);
}

// The UI thread never turns its loop here: only a capture of another thread can advance.
TEST(FfiCall, TheMicrophoneCheckCapturesWhileTheUIThreadIsBusy)
{
    if (!qEnvironmentVariableIsSet("TARVOLIN_PULSE"))
        GTEST_SKIP() << "no sound server (scripts/with-pulse.sh starts one)";
    FeedTone tone;
    ASSERT_TRUE(tone.isPlaying());
    FfiRoom room(FfiClient::acquire());
    std::unique_ptr<LocalAudio> audio = runTask(room.openLocalAudio({}), 10000);
    auto *local = qobject_cast<FfiLocalAudio *>(audio.get());
    ASSERT_NE(local, nullptr);
    double loudest = 0;
    QObject::connect(local, &LocalAudio::level, local,
                     [&](double peak) { loudest = std::max(loudest, peak); });
    const double before = local->capturedSeconds();
    QElapsedTimer clock;
    clock.start();
    while (local->capturedSeconds() < before + 0.2 && clock.elapsed() < 5000) {
    }
    EXPECT_GE(local->capturedSeconds(), before + 0.2) << "nothing was captured off the UI thread";
    // The levels of that stretch come once the loop turns again.
    EXPECT_TRUE(waitUntil([&] { return loudest > kHeard; }, 5000)) << loudest;
}

} // namespace

} // namespace tarvolin
