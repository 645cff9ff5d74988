// A local picture source of a video track: a screen, a window or a camera.
#pragma once

#include <QImage>
#include <QObject>

namespace tarvolin {

class VideoCapture : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // Frames come from now on.
    virtual void start() = 0;

Q_SIGNALS:
    void frame(const QImage &picture);
};

} // namespace tarvolin
