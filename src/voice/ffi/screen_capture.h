// A screen or a window of the X server grabbed at a steady rate for the screen share, and the
// list of what can be shared with the thumbnails made apart. Grabbing reads the X server over
// its connection on a thread of the capture's own, so the UI thread pays nothing per frame.
// Screen share needs an X11 session: under Wayland the app cannot read other programs' windows,
// and both fail saying so.
#pragma once

#include "voice/ffi/video_capture.h"
#include "voice/media_room.h"

#include <QRect>
#include <QThread>

#include <atomic>

struct xcb_connection_t;

namespace tarvolin {

class ScreenCapture : public VideoCapture
{
    Q_OBJECT

public:
    static constexpr QSize kThumbnail{320, 180};

    // Grabs "screen:<n>" (the n-th screen) or "window:<id>" (an X window) `framesPerSecond`
    // times a second once started; frames come from the capture's thread. Throws MediaError
    // when the session is not X11 or the source is not there. From the UI thread.
    ScreenCapture(const QString &sourceId, int framesPerSecond, QObject *parent = nullptr);
    // Stops grabbing: no frame comes once it returns.
    ~ScreenCapture() override;

    // The screens, then the windows, without thumbnails; throws MediaError when the session is
    // not X11. From the UI thread.
    static QList<ScreenSource> sources();

    void start() override;
    // The source now; null when it is gone. Any thread.
    QImage grab() const;

private:
    static void requireX11();

    xcb_connection_t *m_connection = nullptr;
    quint32 m_drawable = 0;
    QRect m_area;   // of the root for a screen; empty for a window
    int m_intervalMs = 33;
    QThread m_thread;
};

// The thumbnails of the sources listed, each the picture fitted whole on black as PNG, made on a
// thread of its own and told one by one; it stops with the object.
class ScreenThumbnails : public SourceThumbnails
{
    Q_OBJECT

public:
    // From the UI thread.
    explicit ScreenThumbnails(QList<ScreenSource> sources);
    ~ScreenThumbnails() override;

private:
    QThread *m_worker = nullptr;
    std::atomic<bool> m_stopped{false};
};

} // namespace tarvolin
