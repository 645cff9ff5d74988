// FfiRoom on the real library: a connect that cannot succeed fails with MediaError within the
// room's 15 s and leaves the room disconnected with every handle dropped; disposal and a second
// room after the library was disposed. Audio: the microphone and the speaker through the test's
// own sound server, and the mix of remote audio.
#include "voice/ffi/ffi_room.h"
#include "voice/ffi/echo_delay.h"
#include "voice/ffi/ffi_values.h"

#include "voice/ffi/microphone_capture.h"
#include "voice/ffi/playback_mix.h"

#include "support/async.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace tarvolin {

namespace {

// Answers every request with 401, as a media server does to a token it refuses.
class RefusingListener : public QObject
{
public:
    RefusingListener()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write("HTTP/1.1 401 Unauthorized\r\nContent-Type: text/plain\r\n"
                                  "Content-Length: 12\r\nConnection: close\r\n\r\nunauthorized");
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();   // closed again when the probe goes
}

enum class Target { ClosedPort, Refusing };

struct ConnectCase
{
    const char *name;
    Target target;
    const char *token;
    bool refused;   // the failure is the server's refusal of the ticket
};

void PrintTo(const ConnectCase &row, std::ostream *out)
{
    *out << row.name;
}

const ConnectCase kConnectCases[] = {
    {"closed_port", Target::ClosedPort, "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ4In0.c2ln", false},
    {"answers_401", Target::Refusing, "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ4In0.c2ln", true},
    {"bad_token", Target::Refusing, "not a token", true},
};

class FfiRoomConnect : public testing::TestWithParam<ConnectCase>
{};

TEST_P(FfiRoomConnect, FailsWithinTheRoomsTimeWithNothingLeft)
{
    RefusingListener refusing;
    const quint16 port = GetParam().target == Target::ClosedPort ? closedPort() : refusing.port();
    {
        FfiRoom room(FfiClient::acquire());
        QElapsedTimer clock;
        clock.start();
        std::optional<bool> refused;
        try {
            runTask(room.connectTo(QStringLiteral("ws://127.0.0.1:%1").arg(port),
                                   QString::fromLatin1(GetParam().token)),
                    15000);
        } catch (const MediaRefused &) {
            refused = true;
        } catch (const MediaError &) {
            refused = false;
        }
        EXPECT_EQ(refused, GetParam().refused);
        EXPECT_LT(clock.elapsed(), 15000);
        EXPECT_EQ(room.state(), RoomState::Disconnected);
        EXPECT_FALSE(room.localParticipant());
        EXPECT_TRUE(room.remoteParticipants().isEmpty());
    }
    EXPECT_EQ(FfiHandle::live(), 0);
    EXPECT_EQ(FfiHandle::unknownDrops(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ffi, FfiRoomConnect, testing::ValuesIn(kConnectCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(FfiRoom, AfterDisposeEveryOperationFailsAtOnceAndNothingIsEmitted)
{
    FfiRoom room(FfiClient::acquire());
    int changes = 0;
    QObject::connect(&room, &MediaRoom::changed, &room, [&] { ++changes; });
    room.dispose();
    EXPECT_THROW(runTask(room.connectTo(QStringLiteral("ws://127.0.0.1:9"), QStringLiteral("x"))),
                 MediaError);
    EXPECT_THROW(runTask(room.devices()), MediaError);
    EXPECT_THROW(runTask(room.leave()), MediaError);
    EXPECT_EQ(changes, 0);
}

// A media server that takes the connection and never answers: the room gives up at its time,
// whatever the library does, and what the library answers later is let go.
TEST(FfiRoom, AServerThatNeverAnswersFailsAtTheRoomsTime)
{
    QTcpServer silent;
    silent.listen(QHostAddress::LocalHost);
    {
        FfiRoom room(FfiClient::acquire(), std::chrono::milliseconds(300));
        QElapsedTimer clock;
        clock.start();
        EXPECT_THROW(
            runTask(room.connectTo(QStringLiteral("ws://127.0.0.1:%1").arg(silent.serverPort()),
                                   QStringLiteral("x"))),
            MediaError);
        // The library alone takes some 13 s here.
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(room.state(), RoomState::Disconnected);
    }
    EXPECT_EQ(FfiHandle::live(), 0);
}

// A connect still running when its room goes ends with MediaError, from the loop.
TEST(FfiRoom, AConnectPendingAtDisposalStillEnds)
{
    auto room = std::make_unique<FfiRoom>(FfiClient::acquire());
    auto pending =
        room->connectTo(QStringLiteral("ws://127.0.0.1:%1").arg(closedPort()), QStringLiteral("x"));
    room.reset();
    EXPECT_THROW(runTask(std::move(pending), 15000), MediaError);
    EXPECT_EQ(FfiHandle::live(), 0);
}

// The sound server of the test script; elsewhere these are skipped.
bool hasSoundServer()
{
    return qEnvironmentVariableIsSet("TARVOLIN_PULSE");
}

TEST(MicrophoneCapture, HandsOnWholeTenMillisecondFrames)
{
    if (!hasSoundServer())
        GTEST_SKIP() << "no sound server (scripts/with-pulse.sh starts one)";
    std::vector<std::size_t> sizes;
    MicrophoneCapture capture(
        QMediaDevices::defaultAudioInput(),
        [&](std::span<std::int16_t> frame) { sizes.push_back(frame.size()); });
    ASSERT_TRUE(waitUntil([&] { return sizes.size() >= 5; }, 3000));
    for (const std::size_t size : sizes)
        EXPECT_EQ(size, 480u);
}

// The library says a refusal only in its text: a status of 401 or 403, not a port or a count.
TEST(FfiRoom, ARefusalIsToldFromTheLibrarysText)
{
    const std::pair<const char *, bool> kTexts[] = {
        {"engine: signal failure: Client(401, \"invalid token\")", true},
        {"Handshake { status: 403 }", true},
        {"401", true},
        {"failed to connect to 127.0.0.1:401", false},
        {"timed out after 4010 ms", false},
        {"Handshake { status: 404 }", false},
    };
    for (const auto &[text, refusal] : kTexts)
        EXPECT_EQ(isRefusal(text), refusal) << text;
}

TEST(FfiRoom, NoCameraIsTheMissingCameraAndNoX11NoScreenShare)
{
    FfiRoom room(FfiClient::acquire());
    if (QMediaDevices::videoInputs().isEmpty()) {
        try {
            runTask(room.setCameraEnabled(true));
            ADD_FAILURE() << "a camera came on";
        } catch (const MediaError &error) {
            EXPECT_NE(std::string(error.what()).find("Requested device not found"),
                      std::string::npos)
                << error.what();
        }
    }
    // Without the app's X11 connection there is nothing to share, and the failure says why.
    try {
        runTask(room.screenSources());
        ADD_FAILURE() << "screens were listed";
    } catch (const MediaError &error) {
        EXPECT_NE(std::string(error.what()).find("X11"), std::string::npos) << error.what();
    }
    ScreenShareOptions share;
    share.sourceId = QStringLiteral("screen:0");
    EXPECT_THROW(runTask(room.publishScreen(share)), MediaError);
}

TEST(MicrophoneCapture, AMissingDeviceFailsWithNotFound)
{
    try {
        MicrophoneCapture capture(QAudioDevice(), [](std::span<std::int16_t>) {});
        ADD_FAILURE() << "started without a device";
    } catch (const MediaError &error) {
        EXPECT_NE(std::string(error.what()).find("NotFound"), std::string::npos) << error.what();
    }
}

std::vector<std::int16_t> readMix(PlaybackMix &mix, std::size_t samples)
{
    std::vector<std::int16_t> out(samples);
    EXPECT_EQ(mix.read(reinterpret_cast<char *>(out.data()), qint64(samples * 2)),
              qint64(samples * 2));
    return out;
}

// Each row pushes two streams and reads one frame of the mix.
struct MixCase
{
    const char *name;
    std::int16_t first;
    double firstVolume;
    std::int16_t second;
    double secondVolume;
    std::int16_t expected;
};

void PrintTo(const MixCase &row, std::ostream *out)
{
    *out << row.name;
}

const MixCase kMixCases[] = {
    {"sum", 1000, 1.0, 2000, 1.0, 3000},
    {"volumes", 1000, 2.0, 2000, 0.5, 3000},
    {"muted_stream", 1000, 1.0, 2000, 0.0, 1000},
    {"clipped_high", 20000, 2.0, 1000, 1.0, 32767},
    {"clipped_low", -20000, 2.0, -1000, 1.0, -32768},
    {"volume_capped_at_two", 1000, 5.0, 0, 1.0, 2000},
};

class PlaybackMixing : public testing::TestWithParam<MixCase>
{};

TEST_P(PlaybackMixing, SumsTheStreamsAtTheirVolumes)
{
    PlaybackMix mix({});
    const MixCase &row = GetParam();
    mix.setVolume(1, row.firstVolume);
    mix.setVolume(2, row.secondVolume);
    mix.push(1, std::vector<std::int16_t>(480, row.first));
    mix.push(2, std::vector<std::int16_t>(480, row.second));
    for (const std::int16_t sample : readMix(mix, 480))
        ASSERT_EQ(sample, row.expected);
}

INSTANTIATE_TEST_SUITE_P(Ffi, PlaybackMixing, testing::ValuesIn(kMixCases),
                         [](const auto &row) { return std::string(row.param.name); });

// The sink never runs dry: what no stream has is silence; a removed stream is heard no more.
TEST(PlaybackMix, AnswersInFullWithSilenceWhereNoStreamHasSamples)
{
    PlaybackMix mix({});
    mix.push(1, std::vector<std::int16_t>(480, 700));
    const std::vector<std::int16_t> out = readMix(mix, 960);
    EXPECT_EQ(out[479], 700);
    EXPECT_EQ(out[480], 0);
    mix.push(1, std::vector<std::int16_t>(480, 700));
    mix.remove(1);
    EXPECT_EQ(readMix(mix, 480)[0], 0);
}

// Every 10 ms of what is played goes to the echo reference, however the sink reads.
TEST(PlaybackMix, GivesEveryTenMillisecondsToTheEchoReference)
{
    std::vector<std::vector<std::int16_t>> reference;
    PlaybackMix mix(
        [&](std::span<std::int16_t> frame) { reference.emplace_back(frame.begin(), frame.end()); });
    std::vector<std::int16_t> ramp(960);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = std::int16_t(i);
    mix.push(1, ramp);
    readMix(mix, 700);
    ASSERT_EQ(reference.size(), 1u);
    readMix(mix, 260);
    ASSERT_EQ(reference.size(), 2u);
    EXPECT_EQ(reference[0].size(), 480u);
    EXPECT_EQ(reference[1].front(), 480);
    EXPECT_EQ(reference[1].back(), 959);
}

// A stream that falls behind loses its oldest samples, so the voice stays near live.
TEST(PlaybackMix, AStreamTooFarBehindLosesItsOldestSamples)
{
    PlaybackMix mix({});
    mix.push(1, std::vector<std::int16_t>(PlaybackMix::kMaxQueuedSamples, 1));
    mix.push(1, std::vector<std::int16_t>(480, 2));
    const std::vector<std::int16_t> out = readMix(mix, PlaybackMix::kMaxQueuedSamples);
    EXPECT_EQ(out.back(), 2);
    EXPECT_EQ(out[PlaybackMix::kMaxQueuedSamples - 481], 1);
    EXPECT_EQ(readMix(mix, 1)[0], 0);
}

// A stream whose queue never drains, read as often as it is written, is cut back once to a pull;
// one that comes in bursts and drains between them loses nothing.
TEST(PlaybackMix, LetsGoOfAStandingQueueButNotOfABurst)
{
    constexpr std::size_t kPull = 960;
    const auto run = [](std::size_t burst, std::size_t backlog) {
        PlaybackMix mix({});
        std::int16_t next = 1;
        const auto write = [&](std::size_t samples) {
            std::vector<std::int16_t> part(samples);
            for (std::int16_t &sample : part)
                sample = next++;
            mix.push(1, part);
        };
        write(backlog);
        std::vector<std::int16_t> heard;
        std::size_t written = 0;
        // Past one window of the mix, every sample's value its place, within the samples' range.
        for (std::size_t pulled = 0; pulled < PlaybackMix::kStandingWindowSamples * 6 / 5;
             pulled += kPull) {
            for (; written < pulled + kPull; written += burst)
                write(burst);
            const std::vector<std::int16_t> out = readMix(mix, kPull);
            heard.insert(heard.end(), out.begin(), out.end());
        }
        // How far behind the last sample heard is, and how many went unheard.
        std::size_t skipped = 0;
        for (std::size_t i = 1; i < heard.size(); ++i) {
            if (heard[i] != 0 && heard[i - 1] != 0 && heard[i] != heard[i - 1] + 1)
                skipped += std::size_t(heard[i] - heard[i - 1] - 1);
        }
        return std::pair{std::size_t(next - 1) - std::size_t(heard.back()), skipped};
    };
    const auto [standingLag, standingSkipped] = run(480, 2400);
    EXPECT_LE(standingLag, kPull);
    EXPECT_GT(standingSkipped, 0u);
    const auto [burstLag, burstSkipped] = run(1920, 0);
    EXPECT_EQ(burstSkipped, 0u) << "a burst that drains is no standing queue";
    EXPECT_LE(burstLag, std::size_t(1920));
}

// Each frame given to the echo reference comes with the count of samples handed up to its end.
TEST(PlaybackMix, CountsWhatItHandedUpToEachEchoFrame)
{
    std::vector<std::int64_t> handed;
    PlaybackMix *mixed = nullptr;
    PlaybackMix mix([&](std::span<std::int16_t>) { handed.push_back(mixed->handedSamples()); });
    mixed = &mix;
    readMix(mix, 700);
    readMix(mix, 740);
    EXPECT_EQ(handed, (std::vector<std::int64_t>{480, 960, 1440}));
    EXPECT_EQ(mix.handedSamples(), 1440);
}

// The echo canceller's delay is what the speaker has yet to play and the microphone's buffer.
struct EchoDelayCase
{
    const char *name;
    std::int64_t handedUSecs;
    std::int64_t playedUSecs;
    int captureBufferMs;
    int expectedMs;
};

void PrintTo(const EchoDelayCase &row, std::ostream *out)
{
    *out << row.name;
}

const EchoDelayCase kEchoDelayCases[] = {
    {"short_sink", 1'000'000, 980'000, 20, 40},
    {"sink_latency_grows", 2'000'000, 1'880'000, 20, 140},
    {"sink_latency_shrinks_again", 3'000'000, 2'990'000, 20, 30},
    {"rounded_to_the_nearest_ms", 1'000'000, 985'400, 10, 25},
    {"played_ahead_of_handed", 1'000'000, 1'004'000, 10, 10},
    {"nothing_played_yet", 60'000, 0, 20, 80},
    {"no_microphone_buffer", 1'000'000, 955'000, 0, 45},
    {"capped_where_the_module_stops", 10'000'000, 9'000'000, 20, kMostEchoDelayMs},
};

class EchoDelay : public testing::TestWithParam<EchoDelayCase>
{};

TEST_P(EchoDelay, FollowsTheSpeakersLatencyAndTheMicrophonesBuffer)
{
    const EchoDelayCase &row = GetParam();
    EXPECT_EQ(echoStreamDelayMs(row.handedUSecs, row.playedUSecs, row.captureBufferMs),
              row.expectedMs);
}

INSTANTIATE_TEST_SUITE_P(Ffi, EchoDelay, testing::ValuesIn(kEchoDelayCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(PlaybackMix, TheSpeakerPullsIt)
{
    if (!hasSoundServer())
        GTEST_SKIP() << "no sound server (scripts/with-pulse.sh starts one)";
    int frames = 0;
    PlaybackMix mix([&](std::span<std::int16_t>) { ++frames; });
    QAudioFormat format;
    format.setSampleRate(PlaybackMix::kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    QAudioSink sink(QMediaDevices::defaultAudioOutput(), format);
    sink.start(&mix);
    EXPECT_TRUE(waitUntil([&] { return frames >= 10; }, 3000));
    sink.stop();
}

} // namespace

namespace {

// Rooms share the one client; the library is disposed when the last of them goes.
TEST(FfiRoom, TheLibraryIsDisposedWhenTheLastRoomGoes)
{
    std::weak_ptr<FfiClient> client;
    auto first = std::make_unique<FfiRoom>(FfiClient::acquire());
    auto second = std::make_unique<FfiRoom>(FfiClient::acquire());
    client = FfiClient::acquire();
    first.reset();
    EXPECT_FALSE(client.expired());
    second.reset();
    EXPECT_TRUE(client.expired());
}

} // namespace

} // namespace tarvolin
