// A room's audio on the media thread: the microphone's capture into its chain, and the speaker
// that plays the mix of the remote streams, whose echo reference goes back into the chain with
// the speaker's delay. Made and told from the room's thread; the work runs on the media thread,
// so that a busy UI thread neither drops the microphone nor starves the speaker. `dispose` lets
// it go there.
#pragma once

#include "voice/media_room.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QObject>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace tarvolin {

class AudioRing;
class CaptureChain;
class MicrophoneCapture;
class PlaybackMix;

class CallAudio : public QObject
{
    Q_OBJECT

public:
    explicit CallAudio(QThread *mediaThread);
    ~CallAudio() override;

    // From the room's thread.
    void play(std::uint64_t stream, std::shared_ptr<AudioRing> ring, QAudioDevice output);
    void stop(std::uint64_t stream);
    void setOutput(QAudioDevice output);
    // Starts capturing `input` into `chain`; throws MediaError when the device does not start.
    QCoro::Task<> startMicrophone(std::shared_ptr<CaptureChain> chain, QAudioDevice input);
    // Ends the capture; the chain stays for the next start.
    void stopMicrophone();
    // Ends the capture and lets the chain go.
    void dropMicrophone();
    // The chain with other options, when given, and the capture (if on) from `input`.
    void restartMicrophone(std::optional<CaptureOptions> options, QAudioDevice input);
    // Stops everything and deletes it on the media thread.
    void dispose();

private:
    // On the media thread.
    void startSpeaker();
    void startCapture(QAudioDevice input);
    void echoReference(std::span<std::int16_t> frame);

    std::unique_ptr<PlaybackMix> m_mix;
    std::unique_ptr<QAudioSink> m_speaker;
    QAudioDevice m_output;
    std::shared_ptr<CaptureChain> m_chain;
    std::unique_ptr<MicrophoneCapture> m_capture;
    std::int64_t m_handedAtStart = 0;   // the mix's samples handed before this speaker started
    int m_sinceDelay = 0;   // frames of echo reference since the delay was last told
    int m_delayMs = -1;
};

// The media thread's answer to a call of the room's thread.
class AudioAnswer : public QObject
{
    Q_OBJECT

public:
    void give(std::string why)
    {
        error = std::move(why);
        Q_EMIT given();
    }
    std::string error;

Q_SIGNALS:
    void given();
};

// Runs `start` on `context`'s thread (the media thread) and answers when it is done; rethrows the
// MediaError it threw, and fails when no answer comes within 10 s. Only the answer is touched
// after the wait, so `context` may be gone by then.
QCoro::Task<> startOnMediaThread(QObject *context, std::function<void()> start);

} // namespace tarvolin
