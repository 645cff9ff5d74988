// Decoding of pictures that come from outside (chosen files, downloads, the stored backdrop):
// the header is read first, and a picture larger than 4096 pixels a side or a file over 8 MiB
// is never decoded.
#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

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
