// The microphone check's track and its loop-back, apart from the call's microphone.
#include "voice/microphone.h"

#include "api/errors.h"
#include "voice/loopback.h"
#include "voice/voice_context.h"

#include <QPointer>

namespace tarvolin {

// Goes to the room first, then to the system's microphone, then to the opening itself. The object
// may be destroyed or the context disposed during a wait, so both are looked at before going on,
// and the caller gets Cancelled instead of a track.
QCoro::Task<std::unique_ptr<LocalAudio>> Microphone::openCheckAudio()
{
    QPointer self(this);
    MediaRoom *room = co_await m_context.ensureRoom();
    if (!self || m_context.isDisposed())
        throw Cancelled();
    co_await findSystemMic();
    if (!self || m_context.isDisposed())
        throw Cancelled();
    std::unique_ptr<LocalAudio> audio;
    const auto attempt = [&]() -> QCoro::Task<std::optional<CaptureFailure>> {
        try {
            // The options are read inside the attempt, so another run of it opens with what
            // capture() answers then. A failure goes back as a value, so that captureFallingBack()
            // can act on it.
            audio = co_await room->openLocalAudio(capture());
        } catch (const MediaError &error) {
            co_return CaptureFailure{QStringLiteral("MediaError"), QString::fromUtf8(error.what())};
        }
        co_return std::nullopt;
    };
    const std::optional<CaptureFailure> failure = co_await captureFallingBack(attempt);
    if (failure)
        throw MediaError(failure->text.toStdString());
    co_return std::move(audio);
}

QCoro::Task<std::unique_ptr<Loopback>> Microphone::startLoopback()
{
    if (!m_context.media() || !loopbackRelay)
        throw MediaError("no loop-back");
    // Both outlive the engine's task: the factory is shared, the relay outlives the engine.
    const std::shared_ptr<MediaRoomFactory> media = m_context.media();
    LoopbackRelay &relay = *loopbackRelay;
    co_return co_await Loopback::start(*media, relay, capture());
}

} // namespace tarvolin
