// How a video frame is drawn into a box: converted once to the form painting takes as is, then
// scaled to fit whole or to cover, optionally mirrored.
#pragma once

#include <QImage>

class QPainter;
class QRect;

namespace tarvolin {

// `frame` in the form painting takes without converting it again.
QImage paintable(const QImage &frame);

enum class VideoFit { Whole, Cover };

// Draws `frame` into `box` on black: whole (scaled to fit, bars around) or covering the box
// (cropped), optionally mirrored left to right.
void paintVideo(QPainter &painter, const QRect &box, const QImage &frame, VideoFit fit, bool mirror);

} // namespace tarvolin
