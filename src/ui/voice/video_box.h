// VideoBox: one video track drawn from the frames the media client delivers, whole or covering
// the box, optionally mirrored; it repaints when its track's frame arrives and it is shown, and
// holds the track shown for as long as it lives. The
// camera of a tile covers its box, a watched stream fits whole.
#pragma once

#include "ui/voice/paint_video.h"
#include "voice/video_frames.h"

#include <memory>

#include <QWidget>

namespace tarvolin {

class VideoBox : public QWidget
{
    Q_OBJECT

public:
    // `frames` may be null: the box then stays black.
    VideoBox(std::shared_ptr<VideoFrames> frames, VideoFit fit, bool mirror, QWidget *parent = nullptr);

Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    std::shared_ptr<VideoFrames> m_frames;
    QImage m_frame;
    VideoFit m_fit;
    bool m_mirror;
};

} // namespace tarvolin
