#include "ui/common/safe_picture.h"

#include <QBuffer>
#include <QImageReader>

std::optional<DecodedPicture> decodePicture(const QByteArray &bytes, int maxWidth)
{
    if (bytes.isEmpty() || bytes.size() > kPictureBytesLimit)
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The header alone tells the size; a picture too large is refused before any pixel is made.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kPictureSideLimit || size.height() > kPictureSideLimit)
        return std::nullopt;
    DecodedPicture decoded;
    decoded.animated = reader.imageCount() > 1;
    if (maxWidth > 0 && size.width() > maxWidth)
        reader.setScaledSize(QSize(maxWidth, std::max(1, int(std::lround(double(size.height()) * maxWidth / size.width())))));
    if (!reader.read(&decoded.image) || decoded.image.isNull())
        return std::nullopt;
    return decoded;
}
