/*
 * Keeps a track's newest frame ready to paint and draws it on demand; a frame that arrives while
 * the box is hidden is kept for the next paint.
 */
#include "ui/voice/video_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace tarvolin {

VideoBox::VideoBox(std::shared_ptr<VideoFrames> frames, VideoFit fit, bool mirror, QWidget *parent)
    : QWidget(parent), m_frames(std::move(frames)), m_fit(fit), m_mirror(mirror)
{
    // Qt then skips erasing the background, so paintVideo has to cover the whole rect, also when
    // there is no frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (!m_frames)
        return;
    m_frame = paintable(m_frames->frame());
    connect(m_frames.get(), &VideoFrames::frameArrived, this, [this] {
        m_frame = paintable(m_frames->frame());
        if (isVisible())
            update();
    });
}

void VideoBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintVideo(painter, rect(), m_frame, m_fit, m_mirror);
}

void VideoBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

} // namespace tarvolin
