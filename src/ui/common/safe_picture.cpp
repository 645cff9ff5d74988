#include "ui/common/safe_picture.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace tarvolin {

namespace {

// A GIF's blocks: after the header and the screen, extensions (0x21), frames (0x2C) and the
// trailer (0x3B); the data blocks of both end at an empty one.
class GifBlocks
{
public:
    explicit GifBlocks(const QByteArray &bytes) : m_bytes(bytes) {}

    bool has(qsizetype count) const { return m_at + count <= m_bytes.size(); }
    int byte() { return has(1) ? quint8(m_bytes[m_at++]) : -1; }
    int word()
    {
        const int low = byte();
        const int high = byte();
        return low < 0 || high < 0 ? -1 : low | high << 8;
    }
    void skip(qsizetype count) { m_at = std::min(m_bytes.size(), m_at + count); }
    void skipColours(int packed)
    {
        if (packed > 0 && (packed & 0x80))
            skip(3 << ((packed & 7) + 1));
    }
    void skipData()
    {
        for (int size = byte(); size > 0; size = byte())
            skip(size);
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_at = 6;
};

constexpr int kGifExtension = 0x21;
constexpr int kGifFrame = 0x2C;

// `size` at `width` with its aspect kept, never less than one pixel high.
QSize narrowedTo(QSize size, int width)
{
    return QSize(width, std::max(1, int(std::lround(double(size.height()) * width / size.width()))));
}

}  // namespace

std::optional<QSize> gifCanvas(const QByteArray &bytes)
{
    if (!bytes.startsWith("GIF87a") && !bytes.startsWith("GIF89a"))
        return std::nullopt;
    GifBlocks blocks(bytes);
    const int screenWidth = blocks.word();
    const int screenHeight = blocks.word();
    QSize canvas(std::max(0, screenWidth), std::max(0, screenHeight));
    const int packed = blocks.byte();
    blocks.skip(2);
    blocks.skipColours(packed);
    for (int kind = blocks.byte(); kind == kGifExtension || kind == kGifFrame; kind = blocks.byte()) {
        if (kind == kGifExtension) {
            blocks.skip(1);
            blocks.skipData();
            continue;
        }
        // The decoder sizes its canvas from the frames when the screen is smaller.
        const int left = blocks.word();
        const int top = blocks.word();
        const int width = blocks.word();
        const int height = blocks.word();
        if (height < 0)
            break;
        canvas = canvas.expandedTo(QSize(left + width, top + height));
        blocks.skipColours(blocks.byte());
        blocks.skip(1);
        blocks.skipData();
    }
    return canvas;
}

std::optional<DecodedPicture> decodePicture(const QByteArray &bytes, int maxWidth)
{
    if (bytes.isEmpty() || bytes.size() > kPictureBytesLimit)
        return std::nullopt;
    if (const std::optional<QSize> canvas = gifCanvas(bytes);
        canvas && (canvas->width() > kPictureSideLimit || canvas->height() > kPictureSideLimit))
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
        reader.setScaledSize(narrowedTo(size, maxWidth));
    if (!reader.read(&decoded.image) || decoded.image.isNull())
        return std::nullopt;
    // A frame may reach past the size the header gave (a GIF frame placed outside its screen).
    const QSize made = decoded.image.size();
    if (made.width() > kPictureSideLimit || made.height() > kPictureSideLimit)
        return std::nullopt;
    // The toolkit scales one-bit and palette pictures by dithering them: hand on true colour.
    if (decoded.image.depth() < 32)
        decoded.image = decoded.image.convertToFormat(
            decoded.image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (maxWidth > 0 && made.width() > maxWidth)
        decoded.image = decoded.image.scaled(narrowedTo(made, maxWidth), Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation);
    return decoded;
}

} // namespace tarvolin
