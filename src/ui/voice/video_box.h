// VideoBox: one video track drawn from the frames the media client delivers, whole or covering
// the box, optionally mirrored; it repaints when its track's frame arrives and it is shown. The
// camera of a tile covers its box, a watched stream fits whole.
#pragma once

#include "ui/voice/video_frames.h"

#include <QWidget>

namespace tarvolin {

class VideoBox : public QWidget
{
    Q_OBJECT

public:
    VideoBox(VideoFrames &frames, const QString &trackSid, VideoFit fit, bool mirror, QWidget *parent = nullptr);

    const QString &track() const { return m_track; }

Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    VideoFrames &m_frames;
    QString m_track;
    VideoFit m_fit;
    bool m_mirror;
};

} // namespace tarvolin
