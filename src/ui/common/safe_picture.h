// Decoding of pictures that come from outside (chosen files, downloads, the stored backdrop):
// the header is read first, and a picture larger than 4096 pixels a side or a file over 8 MiB
// is never decoded. A GIF's every frame is measured first, as its header may understate them.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace tarvolin {

inline constexpr int kPictureSideLimit = 4096;
inline constexpr qint64 kPictureBytesLimit = 8'388'608;

struct DecodedPicture
{
    QImage image;            // the first frame
    bool animated = false;   // the file holds more than one frame
};

// The first frame, at most `maxWidth` pixels wide (the aspect kept, never enlarged; 0 for the
// full size); none for what is not a picture or lies over the limits.
std::optional<DecodedPicture> decodePicture(const QByteArray &bytes, int maxWidth = 0);

// The canvas a GIF's frames need: the largest extent of its screen and of every frame (offset
// and size) that the data holds whole or in part; none for data that is not a GIF.
std::optional<QSize> gifCanvas(const QByteArray &bytes);

} // namespace tarvolin
