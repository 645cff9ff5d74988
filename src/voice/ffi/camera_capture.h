// The camera's frames through Qt Multimedia. A machine without a camera, or with one that cannot
// start, fails in the words the engine reads as a missing or busy camera.
#pragma once

#include "voice/ffi/video_capture.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QVideoSink>

namespace tarvolin {

class CameraCapture : public VideoCapture
{
    Q_OBJECT

public:
    // The system's default camera; throws MediaError when there is none.
    explicit CameraCapture(QObject *parent = nullptr);

    // Throws MediaError when the camera does not start.
    void start() override;

private:
    QCamera m_camera;
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
};

} // namespace tarvolin
