/*
 * Converts pictures both ways around one form, RGBA with four bytes a pixel. On the way out
 * sourceFrame() makes the frame and bufferOf() describes its memory without copying; on the way in
 * imageOf() copies.
 */
#include "voice/ffi/video_frame.h"

#include <algorithm>
#include <cstdint>

namespace tarvolin {

QImage sourceFrame(const QImage &picture, QSize size)
{
    QSize fitted = picture.size();
    if (fitted.width() > size.width() || fitted.height() > size.height())
        fitted = fitted.scaled(size, Qt::KeepAspectRatio);
    // Clearing the lowest bit rounds down to even, 1023x701 to 1022x700, and the floor of 2 keeps
    // a very thin picture from reaching zero. The shape may shift by a pixel, which is why the
    // scaling below ignores the aspect ratio.
    fitted = QSize(std::max(2, fitted.width() & ~1), std::max(2, fitted.height() & ~1));
    // Fast scaling: a share at 30 frames a second cannot afford the smooth filter's cost.
    const QImage scaled =
        fitted == picture.size() ? picture : picture.scaled(fitted, Qt::IgnoreAspectRatio);
    return scaled.convertToFormat(QImage::Format_RGBA8888);
}

livekit::proto::VideoBufferInfo bufferOf(const QImage &frame)
{
    livekit::proto::VideoBufferInfo buffer;
    buffer.set_type(livekit::proto::RGBA);
    buffer.set_width(std::uint32_t(frame.width()));
    buffer.set_height(std::uint32_t(frame.height()));
    buffer.set_data_ptr(reinterpret_cast<std::uintptr_t>(frame.constBits()));
    buffer.set_stride(std::uint32_t(frame.bytesPerLine()));
    return buffer;
}

QImage imageOf(const livekit::proto::VideoBufferInfo &buffer)
{
    if (buffer.type() != livekit::proto::RGBA || buffer.data_ptr() == 0)
        return {};
    const int width = int(buffer.width());
    // Without a stride the rows are taken as packed: 640 pixels make 2560 bytes.
    const int stride = buffer.has_stride() ? int(buffer.stride()) : width * 4;
    // The view borrows the buffer's memory; the copy returned owns its pixels.
    const QImage view(reinterpret_cast<const uchar *>(buffer.data_ptr()), width,
                      int(buffer.height()), stride, QImage::Format_RGBA8888);
    return view.copy();
}

} // namespace tarvolin
