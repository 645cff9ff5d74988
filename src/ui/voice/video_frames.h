// VideoFrames: the newest picture of each video track the media client delivers, kept until the
// next one, and the signal that tells the views showing that track to repaint. One per voice
// engine, made on first use and gone with it; whoever receives the media client's frames
// delivers them here (tests deliver their own).
#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

namespace tarvolin {

class Voice;

class VideoFrames : public QObject
{
    Q_OBJECT

public:
    static VideoFrames &of(Voice &voice);

    // Keeps `frame` as the track's picture, converted once to the form painting takes as is.
    void deliver(const QString &trackSid, const QImage &frame);
    // The track ended.
    void drop(const QString &trackSid);
    // Null until the track's first frame.
    QImage latest(const QString &trackSid) const { return m_latest.value(trackSid); }

Q_SIGNALS:
    void arrived(const QString &trackSid);

private:
    using QObject::QObject;

    QHash<QString, QImage> m_latest;
};

enum class VideoFit { Whole, Cover };

// Draws `frame` into `box` on black: whole (scaled to fit, bars around) or covering the box
// (cropped), optionally mirrored left to right.
void paintVideo(QPainter &painter, const QRect &box, const QImage &frame, VideoFit fit, bool mirror);

} // namespace tarvolin
