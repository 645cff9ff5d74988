/*
 * Gets pictures and files ready for upload. Pasted bytes are recognised by their signature and
 * kept as they are, or else go through decodePicture() and pngOf() to come out as PNG. Picked
 * files are read whole, in order, until the count limit stops the loop.
 */
#include "ui/composer/attachments.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

namespace tarvolin {

namespace {

bool startsWith(const QByteArray &bytes, qsizetype offset, QByteArrayView pattern)
{
    // The length is tested first, because sliced() must stay within the bytes.
    return bytes.size() >= offset + pattern.size() && QByteArrayView(bytes).sliced(offset, pattern.size()) == pattern;
}

} // namespace

QString fileBaseName(const QString &path)
{
    // Without any separator both searches give -1, and mid(0) returns the whole path.
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

std::optional<QString> pictureKind(const QByteArray &bytes)
{
    if (startsWith(bytes, 0, "\x89PNG\r\n\x1a\n"))
        return QStringLiteral("png");
    if (startsWith(bytes, 0, "\xff\xd8\xff"))
        return QStringLiteral("jpg");
    if (startsWith(bytes, 0, "GIF8"))
        return QStringLiteral("gif");
    // RIFF also wraps formats other than pictures. Its length field fills bytes 4 to 7, so the tag
    // that tells WebP stands at 8.
    if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WEBP"))
        return QStringLiteral("webp");
    return std::nullopt;
}

bool noAlpha(const QByteArray &pixels)
{
    // Alpha is the fourth byte of each pixel, at 3, 7, 11 and so on. Empty input counts as having
    // none.
    for (qsizetype i = 3; i < pixels.size(); i += 4)
        if (pixels[i] != 0)
            return false;
    return true;
}

std::optional<QByteArray> pngOf(QImage image)
{
    if (image.isNull())
        return std::nullopt;
    // noAlpha() and the loop below count on this layout: four bytes a pixel with alpha last, and
    // no padding between rows.
    image = image.convertToFormat(QImage::Format_RGBA8888);
    const QByteArray pixels(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    if (noAlpha(pixels)) {
        // A bitmap without an alpha channel of its own would read as fully transparent.
        for (int y = 0; y < image.height(); ++y) {
            uchar *line = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x)
                line[x * 4 + 3] = 255;
        }
    }
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!QImageWriter(&out, "png").write(image))
        return std::nullopt;
    return png;
}

std::optional<QByteArray> toPng(const QByteArray &bytes)
{
    const std::optional<DecodedPicture> picture = decodePicture(bytes);
    return picture ? pngOf(picture->image) : std::nullopt;
}

std::optional<PastedPicture> pastedPicture(const QByteArray &bytes, const QDateTime &now)
{
    const QString stamp = now.toString(u"yyyyMMdd-HHmmss");
    // Recognised bytes pass without being decoded, so only the PNG path below can end in none.
    if (const std::optional<QString> kind = pictureKind(bytes))
        return PastedPicture{bytes, QStringLiteral("screenshot-") + stamp + u'.' + *kind};
    const std::optional<QByteArray> png = toPng(bytes);
    if (!png)
        return std::nullopt;
    return PastedPicture{*png, QStringLiteral("screenshot-") + stamp + QStringLiteral(".png")};
}

FileIntake readFiles(const QStringList &paths, int queued)
{
    FileIntake intake;
    int handled = 0;
    for (const QString &path : paths) {
        // With 8 queued and 5 paths, two are taken; the third finds 8 + 2 at the limit of 10 and
        // ends the loop.
        if (queued + intake.uploads.size() >= kMaxFiles)
            break;
        // Refused and unreadable files count as handled too, so `more` tells only of paths the
        // loop never reached.
        ++handled;
        const QString name = fileBaseName(path);
        QFile file(path);
        // Asked before opening, so that a file over the limit is not loaded into memory.
        if (file.size() > kMaxFileBytes) {
            intake.tooBig.append(name);
            continue;
        }
        if (!file.open(QIODevice::ReadOnly))
            continue;
        intake.uploads.append(Upload(name, file.readAll()));
    }
    intake.more = handled < paths.size();
    return intake;
}

} // namespace tarvolin
