/*
 * Passes pictures from the owner's thread to the media thread, where each is converted, described
 * in a request and sent. The `m_busy` flag, shared by both threads, lets one picture through at a
 * time.
 */
#include "voice/ffi/video_sender.h"

#include "voice/ffi/ffi_client.h"
#include "voice/ffi/ffi_log.h"
#include "voice/ffi/video_frame.h"
#include "voice/media_room.h"

namespace tarvolin {

VideoSender::VideoSender(std::shared_ptr<FfiClient> client, FfiHandle source, QSize size)
    : m_client(std::move(client)), m_source(std::move(source)), m_size(size)
{
    m_clock.start();
    moveToThread(m_client->mediaThread());
}

void VideoSender::send(const QImage &picture)
{
    // Tests and sets in one step; the queued work clears it after success and after a MediaError
    // alike, or no later frame would pass.
    if (m_busy.exchange(true))
        return;
    // Taken before queueing, in microseconds, so time spent waiting for the media thread does not
    // shift the frame.
    const qint64 stamp = m_clock.nsecsElapsed() / 1000;
    QMetaObject::invokeMethod(
        this,
        [this, picture, stamp] {
            // Has to live until the request returns, because the buffer carries just its address.
            const QImage frame = sourceFrame(picture, m_size);
            proto::FfiRequest request;
            auto *capture = request.mutable_capture_video_frame();
            capture->set_source_handle(m_source.id());
            *capture->mutable_buffer() = bufferOf(frame);
            capture->set_timestamp_us(stamp);
            capture->set_rotation(proto::VIDEO_ROTATION_0);
            // On the media thread's loop: nothing thrown may reach it.
            try {
                m_client->request(request);
            } catch (const MediaError &error) {
                qCWarning(lcMedia) << "video: a frame was lost:" << error.what();
                m_busy = false;
                return;
            }
            // Cleared before the signal, so receivers do not hold up the next frame.
            m_busy = false;
            Q_EMIT sent(frame);
        },
        Qt::QueuedConnection);
}

void VideoSender::dispose()
{
    // Deletion is queued behind the frames already posted and happens on the media thread.
    deleteLater();
}

} // namespace tarvolin
