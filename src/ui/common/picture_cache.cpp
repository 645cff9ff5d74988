/*
 * Serves pictures to painting code from two caches: decoded images by address, and pixmaps cut to
 * a box by address and size. A miss in both starts a load and returns an empty pixmap; settled()
 * later tells views to ask again. A failed address is answered with an empty pixmap before any
 * load is tried.
 */
#include "ui/common/picture_cache.h"

#include "ui/common/safe_picture.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QPointer>

namespace tarvolin {

namespace {
constexpr int kImagesKilobytes = 64 * 1024;
constexpr int kScaledKilobytes = 32 * 1024;
// Pictures are kept no larger than views draw them, so that a large upload cannot crowd the cache.
constexpr int kKeptSide = 512;

int kilobytesOf(const QImage &image)
{
    // The cost is at least 1, since an image under 1024 bytes would otherwise cost 0 and not count
    // towards the cache's limit.
    return std::max<int>(1, int(image.sizeInBytes() / 1024));
}

QImage cover(const QImage &source, QSize pixels)
{
    // Scales until both sides fill the box, then cuts the middle: a 200x100 source for a 50x50 box
    // becomes 100x50 and is cut from x = 25.
    const QImage scaled = source.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect middle(QPoint((scaled.width() - pixels.width()) / 2, (scaled.height() - pixels.height()) / 2),
                       pixels);
    return scaled.copy(middle);
}
}  // namespace

PictureCache &PictureCache::of()
{
    // The application deletes the cache as its child; the guarded pointer then turns null instead
    // of dangling.
    static QPointer<PictureCache> shared;
    if (!shared)
        shared = new PictureCache(QCoreApplication::instance());
    return *shared;
}

PictureCache::PictureCache(QObject *parent)
    : QObject(parent), m_loads(this), m_images(kImagesKilobytes),
      m_scaled(kScaledKilobytes)
{
}

QPixmap PictureCache::picture(const QString &address, QSize pixels)
{
    if (address.isEmpty() || pixels.isEmpty() || m_loads.hasFailed(address))
        return {};
    const QString key = QStringLiteral("%1|%2x%3").arg(address).arg(pixels.width()).arg(pixels.height());
    if (const QPixmap *found = m_scaled.object(key))
        return *found;
    const QImage *image = m_images.object(address);
    if (!image) {
        load(address);
        return {};
    }
    const QImage covered = cover(*image, pixels);
    const QPixmap result = QPixmap::fromImage(covered);
    // The cache owns the inserted pixmap and may drop it at once if it costs too much, so the
    // caller gets a separate copy.
    m_scaled.insert(key, new QPixmap(result), kilobytesOf(covered));
    return result;
}

void PictureCache::load(const QString &address)
{
    m_loads.start(address, [this, address](QNetworkReply &reply) {
        QImage image;
        if (reply.error() == QNetworkReply::NoError) {
            // The header is read first: a picture too large is never decoded.
            if (std::optional<DecodedPicture> decoded = decodePicture(reply.read(kPictureBytesLimit + 1)))
                image = std::move(decoded->image);
        }
        // The longer side comes down to 512 with the proportions kept: 1024x256 becomes 512x128. A
        // null image has no width or height and passes by.
        if (image.width() > kKeptSide || image.height() > kKeptSide)
            image = image.scaled(kKeptSide, kKeptSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (image.isNull())
            m_loads.fail(address);
        else
            m_images.insert(address, new QImage(image), kilobytesOf(image));
        // Sent after the image or the failure is recorded, so a view that asks again from its slot
        // sees the outcome.
        Q_EMIT settled(address);
    });
}

} // namespace tarvolin
