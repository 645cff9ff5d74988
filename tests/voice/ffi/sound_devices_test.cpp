// The media code on the test's own sound server: its devices listed, the virtual microphone's
// samples captured into the media client's audio source, and the input switched while capturing.
#include "voice/ffi/capture_chain.h"
#include "voice/ffi/ffi_client.h"
#include "voice/ffi/ffi_room.h"
#include "voice/ffi/microphone_capture.h"

#include "support/async.h"

#include <QMediaDevices>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace tarvolin {

namespace {

bool hasSoundServer()
{
    return qEnvironmentVariableIsSet("TARVOLIN_PULSE");
}

template<typename Device>
Device named(const QList<Device> &devices, const QString &description)
{
    for (const Device &device : devices) {
        if (device.description() == description)
            return device;
    }
    return Device();
}

// Plays a 440 Hz tone into the sink that feeds the virtual microphone, for as long as it lives.
// The sound server's own player is used: the toolkit's sink may fail an assertion inside the
// sound library when it is stopped soon after it started.
class FedTone
{
public:
    FedTone()
    {
        QByteArray samples(48000 * 10 * 2, Qt::Uninitialized);
        auto *out = reinterpret_cast<std::int16_t *>(samples.data());
        for (int i = 0; i < 48000 * 10; ++i)
            out[i] = std::int16_t(10000 * std::sin(2 * std::numbers::pi * 440 * i / 48000.0));
        m_player.start(QStringLiteral("pacat"),
                       {"--playback", "--device=microphone_feed", "--format=s16le", "--rate=48000",
                        "--channels=1", "--latency-msec=20"});
        m_player.waitForStarted();
        m_player.write(samples);
    }
    ~FedTone()
    {
        m_player.kill();
        m_player.waitForFinished();
    }

private:
    QProcess m_player;
};

int peak(std::span<const std::int16_t> frame)
{
    int most = 0;
    for (const std::int16_t sample : frame)
        most = std::max(most, std::abs(int(sample)));
    return most;
}

class SoundDevices : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasSoundServer())
            GTEST_SKIP() << "no sound server (scripts/with-pulse.sh starts one)";
    }
};

TEST_F(SoundDevices, TheRoomListsTheNullSpeakerAndTheVirtualMicrophone)
{
    FfiRoom room(FfiClient::acquire());

    const QList<MediaDevice> devices = runTask(room.devices());

    const auto has = [&](const QString &label, const QString &kind) {
        return std::any_of(devices.cbegin(), devices.cend(), [&](const MediaDevice &device) {
            return device.label == label && device.kind == kind && !device.deviceId.isEmpty();
        });
    };
    EXPECT_TRUE(has("Speaker", "audiooutput"));
    EXPECT_TRUE(has("Microphone", "audioinput"));
}

TEST_F(SoundDevices, TheVirtualMicrophonesToneGoesIntoTheAudioSource)
{
    const std::shared_ptr<FfiClient> client = FfiClient::acquire();
    CaptureOptions options;
    options.echoCancellation = false;
    options.autoGainControl = false;
    options.highPassFilter = false;
    CaptureChain chain(*client, options);
    int loudest = 0;
    const FedTone tone;
    MicrophoneCapture capture(named(QMediaDevices::audioInputs(), "Microphone"),
                              [&](std::span<std::int16_t> frame) {
                                  loudest = std::max(loudest, peak(frame));
                                  chain.push(frame);
                              });

    ASSERT_TRUE(waitUntil([&] { return chain.pushedSeconds() >= 0.3 && loudest > 3000; }, 3000))
        << "pushed " << chain.pushedSeconds() << " s, loudest " << loudest;
}

TEST_F(SoundDevices, SwitchingTheInputWhileCapturingHearsTheNewDevice)
{
    const FedTone tone;
    int loudest = 0;
    int frames = 0;
    const auto sink = [&](std::span<std::int16_t> frame) {
        loudest = std::max(loudest, peak(frame));
        ++frames;
    };
    auto capture = std::make_unique<MicrophoneCapture>(
        named(QMediaDevices::audioInputs(), "Microphone"), sink);
    ASSERT_TRUE(waitUntil([&] { return loudest > 3000; }, 3000));

    // As the room does on a new input: the old capture ends, the new device's starts.
    capture.reset();
    loudest = 0;
    frames = 0;
    capture = std::make_unique<MicrophoneCapture>(
        named(QMediaDevices::audioInputs(), "Line"), sink);

    ASSERT_TRUE(waitUntil([&] { return frames >= 30; }, 3000));
    EXPECT_LT(loudest, 100);   // the second input hears the idle speaker: silence
}

} // namespace

} // namespace tarvolin
