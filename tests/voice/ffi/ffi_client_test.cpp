// The media client's real library driven through FfiClient: initialised, an audio source fed
// with frames, the audio processing module run on our buffers, every handle dropped, disposed and
// initialised again.
#include "voice/ffi/capture_chain.h"
#include "voice/ffi/capture_post_processing.h"
#include "voice/ffi/ffi_client.h"
#include "voice/ffi/ffi_library.h"
#include "voice/ffi/ffi_log.h"
#include "voice/media_room.h"

#include "support/async.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tarvolin {

namespace {

constexpr int kRate = 48000;
constexpr int kFrame = kRate / 100;   // 10 ms, mono

// Five whole periods in each frame, so that a frame's mean is its offset.
std::vector<std::int16_t> tone(int frame, double offset = 0)
{
    std::vector<std::int16_t> samples(kFrame);
    for (int i = 0; i < kFrame; ++i) {
        const double t = double(frame * kFrame + i) / kRate;
        samples[i] = std::int16_t(offset + 8000 * std::sin(2 * std::numbers::pi * 500 * t));
    }
    return samples;
}

class FfiClientTest : public testing::Test
{
protected:
    void TearDown() override
    {
        m_client.reset();
        EXPECT_EQ(FfiHandle::live(), 0);
        EXPECT_EQ(FfiHandle::unknownDrops(), 0);
    }

    FfiClient &client()
    {
        if (!m_client)
            m_client = FfiClient::acquire();
        return *m_client;
    }

    FfiHandle newSource()
    {
        proto::FfiRequest request;
        auto *source = request.mutable_new_audio_source();
        source->set_type(proto::AUDIO_SOURCE_NATIVE);
        source->set_sample_rate(kRate);
        source->set_num_channels(1);
        auto *options = source->mutable_options();
        options->set_echo_cancellation(false);
        options->set_noise_suppression(false);
        options->set_auto_gain_control(false);
        return FfiHandle(client().request(request).new_audio_source().source().handle().id());
    }

    FfiHandle newApm(bool highPass)
    {
        proto::FfiRequest request;
        auto *apm = request.mutable_new_apm();
        apm->set_echo_canceller_enabled(false);
        apm->set_gain_controller_enabled(false);
        apm->set_high_pass_filter_enabled(highPass);
        apm->set_noise_suppression_enabled(false);
        return FfiHandle(client().request(request).new_apm().apm().handle().id());
    }

    std::shared_ptr<FfiClient> m_client;
};

TEST_F(FfiClientTest, AnAudioSourceTakesFramesOfTenMilliseconds)
{
    const FfiHandle source = newSource();
    ASSERT_TRUE(source);
    for (int frame = 0; frame < 5; ++frame) {
        std::vector<std::int16_t> samples = tone(frame);
        proto::FfiRequest request;
        auto *capture = request.mutable_capture_audio_frame();
        capture->set_source_handle(source.id());
        auto *buffer = capture->mutable_buffer();
        buffer->set_data_ptr(reinterpret_cast<std::uintptr_t>(samples.data()));
        buffer->set_num_channels(1);
        buffer->set_sample_rate(kRate);
        buffer->set_samples_per_channel(kFrame);
        const proto::FfiEvent answer = runTask(client().call(request));
        ASSERT_TRUE(answer.has_capture_audio_frame());
        EXPECT_FALSE(answer.capture_audio_frame().has_error())
            << answer.capture_audio_frame().error();
    }
}

// Runs 10 ms frames of a tone on a constant offset of 4000 through a module with only the
// high-pass filter on or with nothing on, and gives the mean of the last frame.
double meanAfterProcessing(FfiClient &client, const FfiHandle &apm)
{
    double mean = 0;
    for (int frame = 0; frame < 20; ++frame) {
        std::vector<std::int16_t> samples = tone(frame, 4000);
        proto::FfiRequest request;
        auto *process = request.mutable_apm_process_stream();
        process->set_apm_handle(apm.id());
        process->set_data_ptr(reinterpret_cast<std::uintptr_t>(samples.data()));
        process->set_size(std::uint32_t(samples.size() * sizeof(std::int16_t)));
        process->set_sample_rate(kRate);
        process->set_num_channels(1);
        const proto::FfiResponse response = client.request(request);
        EXPECT_TRUE(response.has_apm_process_stream());
        EXPECT_FALSE(response.apm_process_stream().has_error())
            << response.apm_process_stream().error();
        double sum = 0;
        for (const std::int16_t sample : samples)
            sum += sample;
        mean = sum / kFrame;
    }
    return mean;
}

TEST_F(FfiClientTest, TheAudioProcessingModuleWorksOnOurBuffersInPlace)
{
    const FfiHandle filtering = newApm(true);
    const FfiHandle plain = newApm(false);
    EXPECT_LT(std::abs(meanAfterProcessing(client(), filtering)), 400);
    EXPECT_NEAR(meanAfterProcessing(client(), plain), 4000, 400);
}

// Only the high-pass filter, which takes a tone's offset out.
CaptureOptions filteringOnly()
{
    CaptureOptions options;
    options.echoCancellation = false;
    options.autoGainControl = false;
    options.highPassFilter = true;
    return options;
}

// Pushes `count` frames of a tone with an offset; answers the last frame as the chain left it.
std::vector<std::int16_t> pushOffsetTones(CaptureChain &chain, int count)
{
    std::vector<std::int16_t> frame;
    for (int i = 0; i < count; ++i) {
        frame = tone(i, 4000);
        chain.push(frame);
    }
    return frame;
}

// Our capture path: the module works on our frame in place, as the capture options say, before
// the frame goes into the source; the seconds pushed are counted.
TEST_F(FfiClientTest, TheCaptureChainProcessesOurFramesAndCountsThem)
{
    CaptureChain chain(client(), filteringOnly());
    const std::vector<std::int16_t> frame = pushOffsetTones(chain, 20);
    double sum = 0;
    for (const std::int16_t sample : frame)
        sum += sample;
    EXPECT_LT(std::abs(sum / kFrame), 400);
    EXPECT_DOUBLE_EQ(chain.pushedSeconds(), 0.2);
    // The far end for echo cancellation goes into the same module.
    std::vector<std::int16_t> far = tone(0);
    EXPECT_NO_THROW(chain.reverse(far));
}

// Sees each frame after the module and scales it; counts what it is asked.
class ScalingStage : public CaptureProcessing
{
public:
    void initialize(int sampleRate, int channels) override
    {
        ++initializations;
        rate = sampleRate;
        channelCount = channels;
    }
    void process(int, int frames, int, float *samples) override
    {
        double sum = 0;
        for (int i = 0; i < frames; ++i) {
            sum += samples[i];
            samples[i] *= factor;
        }
        lastMean = sum / frames;
        ++processed;
    }
    void reset(int) override {}
    void release() override {}

    int initializations = 0;
    int rate = 0;
    int channelCount = 0;
    int processed = 0;
    double lastMean = 0;
    float factor = 0.5F;
};

// The stage runs once per frame after the module, set up once per chain; what it makes of the
// frame is what goes on, kept within 16 bits.
TEST_F(FfiClientTest, TheCapturePostProcessingStageWorksOnTheModulesOutput)
{
    ScalingStage stage;
    setCapturePostProcessing(&stage);
    const auto unset = qScopeGuard([] { setCapturePostProcessing(nullptr); });
    CaptureOptions options = filteringOnly();
    CaptureChain chain(client(), options);
    std::vector<std::int16_t> frame = pushOffsetTones(chain, 20);
    EXPECT_EQ(stage.initializations, 1);
    EXPECT_EQ(stage.rate, kRate);
    EXPECT_EQ(stage.channelCount, 1);
    EXPECT_EQ(stage.processed, 20);
    EXPECT_LT(std::abs(stage.lastMean), 400);   // the offset was filtered out before
    const std::vector<std::int16_t> plain = tone(20);
    options.highPassFilter = false;
    chain.reconfigure(options);
    stage.factor = 8.0F;
    frame = plain;
    chain.push(frame);
    EXPECT_EQ(*std::max_element(frame.begin(), frame.end()), 32767);
    EXPECT_EQ(*std::min_element(frame.begin(), frame.end()), -32768);
    // While this chain holds the stage, another one passes its frames on as the module left them.
    {
        CaptureChain other(client(), options);
        frame = plain;
        other.push(frame);
        EXPECT_EQ(stage.processed, 21);
    }
    setCapturePostProcessing(nullptr);   // taken out: the frame goes on as the module left it
    frame = plain;
    chain.push(frame);
    EXPECT_EQ(stage.processed, 21);
}

TEST_F(FfiClientTest, OnceTheChainHoldingTheStageGoesTheNextOneSetsItUp)
{
    ScalingStage stage;
    setCapturePostProcessing(&stage);
    const auto unset = qScopeGuard([] { setCapturePostProcessing(nullptr); });
    {
        CaptureChain first(client(), filteringOnly());
        pushOffsetTones(first, 1);
    }
    CaptureChain next(client(), filteringOnly());
    pushOffsetTones(next, 2);
    EXPECT_EQ(stage.processed, 3);
    EXPECT_EQ(stage.initializations, 2);
}

TEST_F(FfiClientTest, AHandleDroppedTwiceIsUnknownTheSecondTime)
{
    std::uint64_t id = 0;
    {
        const FfiHandle apm = newApm(false);
        id = apm.id();
        EXPECT_EQ(FfiHandle::live(), 1);
    }
    EXPECT_EQ(FfiHandle::live(), 0);
    EXPECT_FALSE(ffi_library::entryPoints().dropHandle(id));
}

TEST_F(FfiClientTest, AfterDisposalTheLibraryStartsAgain)
{
    ASSERT_TRUE(newApm(false));
    m_client.reset();
    EXPECT_TRUE(newApm(false));
}

// A pending call ends with MediaError from the loop once the client goes.
TEST_F(FfiClientTest, APendingCallFailsWhenTheClientGoes)
{
    proto::FfiRequest request;
    auto *connect = request.mutable_connect();
    connect->set_url("ws://127.0.0.1:9");
    connect->set_token("x");
    connect->mutable_options()->set_join_retries(0);
    auto pending = client().call(request);
    m_client.reset();
    EXPECT_THROW(runTask(std::move(pending), 3000), MediaError);
}

// The library's log lines reach ours with every access token cut out.
struct RedactCase
{
    const char *name;
    const char *line;
    const char *expected;
};

void PrintTo(const RedactCase &row, std::ostream *out)
{
    *out << row.name;
}

const RedactCase kRedactCases[] = {
    {"plain", "connection refused", "connection refused"},
    {"query", "GET /rtc?access_token=abc.def&auto_subscribe=1 failed",
     "GET /rtc?access_token=[token]&auto_subscribe=1 failed"},
    {"bare_jwt", "token eyJhbGciOi.eyJzdWIi.c2lnbmF0dXJl refused", "token [token] refused"},
    {"quoted", "url \"ws://h/rtc?access_token=x\"", "url \"ws://h/rtc?access_token=[token]\""},
};

class FfiLogRedaction : public testing::TestWithParam<RedactCase>
{};

TEST_P(FfiLogRedaction, CutsEveryToken)
{
    EXPECT_EQ(redacted(GetParam().line), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Ffi, FfiLogRedaction, testing::ValuesIn(kRedactCases),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace

} // namespace tarvolin
