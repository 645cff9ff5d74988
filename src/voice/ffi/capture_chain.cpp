#include "voice/ffi/capture_chain.h"

#include "voice/ffi/capture_post_processing.h"
#include "voice/ffi/ffi_client.h"
#include "voice/ffi/ffi_log.h"

#include <algorithm>
#include <cmath>

namespace tarvolin {

FfiHandle CaptureChain::newModule(FfiClient &client, const CaptureOptions &options)
{
    proto::FfiRequest apm;
    auto *module = apm.mutable_new_apm();
    module->set_echo_canceller_enabled(options.echoCancellation);
    module->set_gain_controller_enabled(options.autoGainControl);
    module->set_high_pass_filter_enabled(options.highPassFilter);
    module->set_noise_suppression_enabled(options.noiseSuppression);
    FfiHandle handle(client.request(apm).new_apm().apm().handle().id());
    if (!handle)
        throw MediaError("Could not start audio processing");
    return handle;
}

CaptureChain::CaptureChain(FfiClient &client, const CaptureOptions &options)
    : m_client(client), m_apm(newModule(client, options))
{
    proto::FfiRequest source;
    auto *audio = source.mutable_new_audio_source();
    audio->set_type(proto::AUDIO_SOURCE_NATIVE);
    audio->set_sample_rate(kSampleRate);
    audio->set_num_channels(1);
    // Our module already did the processing.
    auto *processing = audio->mutable_options();
    processing->set_echo_cancellation(false);
    processing->set_noise_suppression(false);
    processing->set_auto_gain_control(false);
    // A short queue: late voice is worse than lost voice. A shorter one (none, or two frames) left
    // the other end seeing the talker speaking after the microphone was turned off.
    audio->set_queue_size_ms(100);
    m_source = FfiHandle(client.request(source).new_audio_source().source().handle().id());
    if (!m_source)
        throw MediaError("Could not start audio source");
}

CaptureChain::~CaptureChain()
{
    letGoCapturePostProcessing(this);
    // The library's own capture thread keeps reading the source's queue while the source is let
    // go, and reads it freed when samples are left in it: it goes empty first.
    if (m_source) {
        proto::FfiRequest clear;
        clear.mutable_clear_audio_buffer()->set_source_handle(m_source.id());
        try {
            m_client.request(clear);
        } catch (const MediaError &) {
            // A library that cannot clear it reads no queue either.
        }
    }
}

void CaptureChain::reconfigure(const CaptureOptions &options)
{
    m_apm = newModule(m_client, options);
}

namespace {

// The module's two requests on a frame (ours, and the far end's) take the same fields.
template<typename Request>
void describeFrame(Request &request, const FfiHandle &apm, std::span<std::int16_t> frame)
{
    request.set_apm_handle(apm.id());
    request.set_data_ptr(reinterpret_cast<std::uintptr_t>(frame.data()));
    request.set_size(std::uint32_t(frame.size_bytes()));
    request.set_sample_rate(CaptureChain::kSampleRate);
    request.set_num_channels(1);
}

template<typename Answer>
void warnOnError(const Answer &answer, const char *what)
{
    if (answer.has_error()) {
        qCWarning(lcMedia).noquote()
            << "media client:" << what << "failed:" << QString::fromStdString(answer.error());
    }
}

} // namespace

void CaptureChain::push(std::span<std::int16_t> frame)
{
    proto::FfiRequest process;
    describeFrame(*process.mutable_apm_process_stream(), m_apm, frame);
    warnOnError(m_client.request(process).apm_process_stream(), "audio processing");
    postProcess(frame);
    // The library copies the samples before the request returns.
    proto::FfiRequest capture;
    auto *frameRequest = capture.mutable_capture_audio_frame();
    frameRequest->set_source_handle(m_source.id());
    auto *buffer = frameRequest->mutable_buffer();
    buffer->set_data_ptr(reinterpret_cast<std::uintptr_t>(frame.data()));
    buffer->set_num_channels(1);
    buffer->set_sample_rate(kSampleRate);
    buffer->set_samples_per_channel(std::uint32_t(frame.size()));
    m_client.post(capture);
    m_pushed += std::int64_t(frame.size());
}

void CaptureChain::postProcess(std::span<std::int16_t> frame)
{
    CaptureProcessing *stage = capturePostProcessing();
    if (!stage || frame.size() != m_samples.size() || !holdCapturePostProcessing(this)) {
        m_stage = nullptr;   // set up again when this chain holds a stage again
        return;
    }
    if (stage != m_stage) {
        m_stage = stage;
        m_stage->initialize(kSampleRate, 1);
    }
    std::copy(frame.begin(), frame.end(), m_samples.begin());
    m_stage->process(1, kFrameSamples, kFrameSamples, m_samples.data());
    std::transform(m_samples.begin(), m_samples.end(), frame.begin(), [](float sample) {
        return std::int16_t(std::clamp(std::lround(sample), -32768L, 32767L));
    });
}

void CaptureChain::setStreamDelay(int milliseconds)
{
    proto::FfiRequest request;
    request.mutable_apm_set_stream_delay()->set_apm_handle(m_apm.id());
    request.mutable_apm_set_stream_delay()->set_delay_ms(milliseconds);
    warnOnError(m_client.request(request).apm_set_stream_delay(), "echo delay");
}

void CaptureChain::reverse(std::span<std::int16_t> frame)
{
    proto::FfiRequest request;
    describeFrame(*request.mutable_apm_process_reverse_stream(), m_apm, frame);
    warnOnError(m_client.request(request).apm_process_reverse_stream(), "echo reference");
}

} // namespace tarvolin
