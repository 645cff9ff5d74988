/*
 * Recognises a picture format by comparing the data's first bytes with each known signature in
 * turn; matchesAt checks the length before slicing, so short data simply doesn't match.
 */
#include "ui/composer/picture_kind.h"

namespace tarvolin {

namespace {

bool matchesAt(QByteArrayView bytes, qsizetype offset, QByteArrayView signature)
{
    return bytes.size() >= offset + signature.size() && bytes.sliced(offset, signature.size()) == signature;
}

}  // namespace

std::optional<QString> pictureKind(QByteArrayView bytes)
{
    static constexpr char kPng[] = "\x89PNG\r\n\x1a\n";
    if (matchesAt(bytes, 0, QByteArrayView(kPng, 8)))
        return QStringLiteral("png");
    if (matchesAt(bytes, 0, QByteArrayView("\xff\xd8\xff", 3)))
        return QStringLiteral("jpg");
    if (matchesAt(bytes, 0, "GIF8"))
        return QStringLiteral("gif");
    // RIFF also opens other formats, such as WAV, so the tag after the four size bytes has to
    // match too.
    if (matchesAt(bytes, 0, "RIFF") && matchesAt(bytes, 8, "WEBP"))
        return QStringLiteral("webp");
    return std::nullopt;
}

} // namespace tarvolin
