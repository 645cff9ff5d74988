// A screen or a window of the X server grabbed at a steady rate for the screen share, and the
// list of what can be shared, each with its thumbnail. Screen share needs an X11 session: under
// Wayland the app cannot read other programs' windows, and both fail saying so.
#pragma once

#include "voice/ffi/video_capture.h"
#include "voice/media_room.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace tarvolin {

class ScreenCapture : public VideoCapture
{
    Q_OBJECT

public:
    static constexpr QSize kThumbnail{320, 180};

    // Grabs "screen:<n>" (the n-th screen) or "window:<id>" (an X window) `framesPerSecond`
    // times a second once started. Throws MediaError when the session is not X11 or the source
    // is not there.
    ScreenCapture(const QString &sourceId, int framesPerSecond, QObject *parent = nullptr);

    // The screens, then the windows; throws MediaError when the session is not X11.
    static QList<ScreenSource> sources();

    void start() override { m_timer.start(); }
    // The source now; null when it is gone.
    QImage grab() const;

private:
    static void requireX11();

    QPointer<QScreen> m_screen;
    quint32 m_window = 0;   // none: the whole screen
    QTimer m_timer;
};

} // namespace tarvolin
