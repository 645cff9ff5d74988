#include "ui/voice/paint_video.h"

#include <QPainter>

namespace tarvolin {

namespace {
// A view drawing more than an eighth of a frame's pixels scales the frame first (measured in the
// room benchmark).
constexpr qint64 kScaleFirst = 8;
} // namespace

QImage paintable(const QImage &frame)
{
    const bool ready = frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32_Premultiplied;
    return ready ? frame : frame.convertToFormat(QImage::Format_RGB32);
}

void paintVideo(QPainter &painter, const QRect &box, const QImage &frame, VideoFit fit, bool mirror)
{
    painter.fillRect(box, Qt::black);
    if (frame.isNull() || box.isEmpty())
        return;
    const QSize scaled = frame.size().scaled(box.size(), fit == VideoFit::Whole ? Qt::KeepAspectRatio
                                                                                 : Qt::KeepAspectRatioByExpanding);
    QRect target(QPoint(), scaled);
    target.moveCenter(box.center());
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (mirror) {
        // Mirrored about the box's vertical centre line.
        painter.translate(box.left() + box.right() + 1, 0);
        painter.scale(-1, 1);
    }
    // The painter's filtered transform costs by the pixels drawn, the toolkit's scaling by the
    // frame's: a small tile takes the first, a large view the second.
    const qint64 drawn = qint64(target.width()) * target.height();
    if (drawn * kScaleFirst > qint64(frame.width()) * frame.height())
        painter.drawImage(target.topLeft(), frame.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    else
        painter.drawImage(target, frame);
    painter.restore();
}

} // namespace tarvolin
