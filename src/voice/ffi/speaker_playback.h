// One remote audio stream played through Qt Multimedia on one output device, at a volume from 0
// to 2 applied to the samples (the sink's own volume stops at 1).
#pragma once

#include <QAudioDevice>
#include <QAudioSink>
#include <QObject>

#include <cstdint>
#include <memory>
#include <span>

class SpeakerPlayback : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSampleRate = 48000;

    explicit SpeakerPlayback(const QAudioDevice &device, QObject *parent = nullptr);

    void setVolume(double volume) { m_volume = volume; }
    void setDevice(const QAudioDevice &device);
    // Mono samples at kSampleRate; dropped while the device cannot take them.
    void play(std::span<const std::int16_t> samples);

private:
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice *m_output = nullptr;
    double m_volume = 1.0;
};
