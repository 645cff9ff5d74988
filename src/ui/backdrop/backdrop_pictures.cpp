/*
 * Prepares the two costly backdrop images and keeps them. A picture request goes through a
 * one-entry cache; on a miss the bytes are decoded, small when they are to be blurred, and the
 * blur runs as two one-dimensional passes over a float buffer. The pattern is rendered from SVG on
 * the first call that succeeds. Both caches are function-local statics used without a lock, so
 * callers have to stay on one thread.
 */
#include "ui/backdrop/backdrop_pictures.h"

#include "platform/assets.h"
#include "ui/common/safe_picture.h"

#include <QDir>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvolin {

namespace backdrop {

namespace {

struct PhotoEntry
{
    QByteArray bytes;   // keeps the object alive, so its identity cannot be reused
    bool blur = false;
    // Null is a valid cached result: bytes that failed to decode are not decoded again while the
    // entry matches.
    std::shared_ptr<const QImage> result;
};

PhotoEntry &photoEntry()
{
    static PhotoEntry entry;
    return entry;
}

// Comparing pointers avoids scanning a whole picture on each request. Null arrays are excluded
// because they share one static address, so the fresh entry would otherwise match a null argument.
bool isSameObject(const QByteArray &a, const QByteArray &b)
{
    // Copies of one QByteArray share their data; equal contents in another array do not.
    return a.constData() == b.constData() && a.size() == b.size() && !a.isNull();
}

// Samples the bell curve out to three sigma on either side: sigma 12 gives radius 36 and 73
// weights. Sigma must be above zero, as it is a divisor.
std::vector<float> kernel(qreal sigma)
{
    const int radius = int(std::ceil(3 * sigma));
    std::vector<float> weights(2 * radius + 1);
    float total = 0;
    for (int i = -radius; i <= radius; ++i) {
        weights[i + radius] = float(std::exp(-(i * i) / (2 * sigma * sigma)));
        total += weights[i + radius];
    }
    // Scaled to a sum of 1, so a flat area keeps its value and opaque stays opaque.
    for (float &weight : weights)
        weight /= total;
    return weights;
}

// One pass along rows (horizontal) or columns over four float channels per pixel, the line
// first copied with its edge pixels repeated outwards, so that the sum needs no bounds.
void pass(std::vector<float> &pixels, int width, int height, const std::vector<float> &weights, bool horizontal)
{
    // The weight count is odd, so halving drops the centre: 73 / 2 = 36.
    const int radius = int(weights.size() / 2);
    const int length = horizontal ? width : height;
    const int lines = horizontal ? height : width;
    std::vector<float> line(std::size_t(length + 2 * radius) * 4);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float * {
            const int x = horizontal ? i : l;
            const int y = horizontal ? l : i;
            return &pixels[(std::size_t(y) * width + x) * 4];
        };
        // Entry 0 of the copy is position -radius; the clamp turns positions before 0 or past the
        // end into the edge pixel.
        for (int i = -radius; i < length + radius; ++i) {
            const float *source = at(std::clamp(i, 0, length - 1));
            std::copy(source, source + 4, &line[std::size_t(i + radius) * 4]);
        }
        // The window starting at copy entry i covers positions i - radius to i + radius. Sums read
        // the copy, so results can be written back in place without feeding later ones.
        for (int i = 0; i < length; ++i) {
            float sum[4] = {0, 0, 0, 0};
            const float *window = &line[std::size_t(i) * 4];
            for (std::size_t k = 0; k < weights.size(); ++k) {
                const float weight = weights[k];
                for (int c = 0; c < 4; ++c)
                    sum[c] += weight * window[k * 4 + c];
            }
            std::copy(sum, sum + 4, at(i));
        }
    }
}

std::shared_ptr<const QImage> make(const QByteArray &bytes, bool blur)
{
    std::optional<DecodedPicture> decoded = decodePicture(bytes, blur ? kBlurredWidth : kSharpWidth);
    if (!decoded)
        return nullptr;
    if (!blur)
        return std::make_shared<const QImage>(std::move(decoded->image));
    return std::make_shared<const QImage>(blurred(decoded->image, kBlurSigma));
}

} // namespace

QImage blurred(const QImage &image, qreal sigma)
{
    // Premultiplied, so that transparent pixels add no colour to their neighbours.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = source.width();
    const int height = source.height();
    // An empty image must leave here, since the clamp in pass() needs at least one pixel per line.
    if (width == 0 || height == 0)
        return source;
    std::vector<float> pixels(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            float *pixel = &pixels[(std::size_t(y) * width + x) * 4];
            pixel[0] = float(qAlpha(row[x]));
            pixel[1] = float(qRed(row[x]));
            pixel[2] = float(qGreen(row[x]));
            pixel[3] = float(qBlue(row[x]));
        }
    }
    // Two passes give the same result as a square kernel, at 2 · 73 instead of 73 · 73 samples per
    // pixel for sigma 12.
    const std::vector<float> weights = kernel(sigma);
    pass(pixels, width, height, weights, true);
    pass(pixels, width, height, weights, false);
    QImage out(source.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // All four channels had the same weights, so no colour exceeds its alpha and the
            // premultiplied format stays valid.
            const float *pixel = &pixels[(std::size_t(y) * width + x) * 4];
            row[x] = qRgba(int(std::lround(pixel[1])), int(std::lround(pixel[2])), int(std::lround(pixel[3])),
                           int(std::lround(pixel[0])));
        }
    }
    return out;
}

std::shared_ptr<const QImage> photo(const QByteArray &bytes, bool blur)
{
    PhotoEntry &entry = photoEntry();
    if (isSameObject(entry.bytes, bytes) && entry.blur == blur)
        return entry.result;
    // The new result is made before the entry is replaced; panes still holding the old image keep
    // it alive through their own pointer.
    entry = PhotoEntry{bytes, blur, make(bytes, blur)};
    return entry.result;
}

std::shared_ptr<const QImage> pattern(const QString &asset)
{
    // Set only on success, and from then on returned whatever asset is named.
    static std::shared_ptr<const QImage> made;
    if (made)
        return made;
    const QString file = asset.isEmpty() ? QDir(assetsFolder()).filePath(QStringLiteral("backdrops/pattern.svg")) : asset;
    QSvgRenderer vector(file);
    if (!vector.isValid())
        return nullptr;
    const QSizeF size = vector.defaultSize();
    // The width alone sets the side, so the asset is expected to be square.
    const int side = int(std::lround(2 * size.width()));
    if (side <= 0)
        return nullptr;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    vector.render(&painter, QRectF(QPointF(0, 0), size * 2));
    painter.end();
    made = std::make_shared<const QImage>(std::move(image));
    return made;
}

}  // namespace backdrop

} // namespace tarvolin
