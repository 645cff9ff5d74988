#include "ui/voice/video_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace tarvolin {

VideoBox::VideoBox(VideoFrames &frames, const QString &trackSid, VideoFit fit, bool mirror, QWidget *parent)
    : QWidget(parent), m_frames(frames), m_track(trackSid), m_fit(fit), m_mirror(mirror)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&frames, &VideoFrames::arrived, this, [this](const QString &track) {
        if (track == m_track && isVisible())
            update();
    });
}

void VideoBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintVideo(painter, rect(), m_frames.latest(m_track), m_fit, m_mirror);
}

void VideoBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

} // namespace tarvolin
