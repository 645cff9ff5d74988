/*
 * Passes the default camera's pictures on as images: the session links camera to sink, and each
 * new sink frame is converted and emitted through the frame signal.
 */
#include "voice/ffi/camera_capture.h"

#include "voice/ffi/ffi_log.h"
#include "voice/media_room.h"

#include <QMediaDevices>
#include <QVideoFrame>

namespace tarvolin {

namespace {

QCameraDevice defaultCamera()
{
    const QCameraDevice camera = QMediaDevices::defaultVideoInput();
    // Thrown from the constructor's initializer list, so no QCamera is ever built on a null
    // device.
    if (camera.isNull())
        throw MediaError("NotFoundError: Requested device not found");
    return camera;
}

} // namespace

CameraCapture::CameraCapture(QObject *parent) : VideoCapture(parent), m_camera(defaultCamera())
{
    m_session.setCamera(&m_camera);
    m_session.setVideoSink(&m_sink);
    connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &video) {
        const QImage picture = video.toImage();
        // A frame that cannot be converted yields a null image and is dropped.
        if (!picture.isNull())
            Q_EMIT frame(picture);
    });
    connect(&m_camera, &QCamera::errorOccurred, this,
            [](QCamera::Error, const QString &text) { qCWarning(lcMedia) << "camera:" << text; });
}

void CameraCapture::start()
{
    m_camera.start();
    // Sees only an error already set when start() returns; a later one reaches just the log.
    if (m_camera.error() != QCamera::NoError)
        throw MediaError("NotReadableError: Could not start video source: "
                         + m_camera.errorString().toStdString());
}

} // namespace tarvolin
