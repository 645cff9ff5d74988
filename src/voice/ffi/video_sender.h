// The frames of a local camera or screen share made into the source's size and form and handed to
// the library on the media thread, so that a share at 30 frames a second costs the UI thread only
// its grab. One frame at a time: one that comes while the last is still being sent is left out.
// It holds the library's video source, dropped on the media thread after the last frame.
#pragma once

#include "voice/ffi/ffi_handle.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>

#include <atomic>
#include <memory>

namespace tarvolin {

class FfiClient;

class VideoSender : public QObject
{
    Q_OBJECT

public:
    // Moves itself to the client's media thread; let it go with `dispose`.
    VideoSender(std::shared_ptr<FfiClient> client, FfiHandle source, QSize size);

    // From the owner's thread.
    void send(const QImage &picture);
    void dispose();

Q_SIGNALS:
    // A frame as it was sent, from the media thread.
    void sent(const QImage &frame);

private:
    std::shared_ptr<FfiClient> m_client;
    FfiHandle m_source;
    const QSize m_size;
    QElapsedTimer m_clock;   // the frames' time stamps
    std::atomic<bool> m_busy{false};
};

} // namespace tarvolin
