// The microphone through Qt Multimedia: 48 kHz mono 16-bit samples from one input device, handed
// on in whole 10 ms frames.
#pragma once

#include "voice/ffi/capture_chain.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QByteArray>
#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace tarvolin {

class MicrophoneCapture : public QObject
{
    Q_OBJECT

public:
    using FrameSink = std::function<void(std::span<std::int16_t> frame)>;

    // Starts capturing at once; throws MediaError when the device does not start.
    MicrophoneCapture(const QAudioDevice &device, FrameSink sink, QObject *parent = nullptr);
    ~MicrophoneCapture() override;

    // What the device's buffer holds before a frame reaches us.
    int bufferMs() const;

private:
    void readFrames();

    QAudioSource m_source;
    QIODevice *m_input = nullptr;
    // The frame being filled, taken once.
    std::array<std::int16_t, CaptureChain::kFrameSamples> m_frame{};
    qsizetype m_filled = 0;   // bytes
    FrameSink m_sink;
};

} // namespace tarvolin
