// The microphone through Qt Multimedia: 48 kHz mono 16-bit samples from one input device, handed
// on in whole 10 ms frames.
#pragma once

#include <QAudioDevice>
#include <QAudioSource>
#include <QByteArray>
#include <QObject>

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

private:
    void readFrames();

    QAudioSource m_source;
    QIODevice *m_input = nullptr;
    QByteArray m_pending;
    FrameSink m_sink;
};

} // namespace tarvolin
