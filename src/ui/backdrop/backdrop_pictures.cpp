#include "ui/backdrop/backdrop_pictures.h"

#include "platform/assets.h"
#include "ui/common/safe_picture.h"

#include <QDir>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <vector>

namespace backdrop {

namespace {

struct PhotoEntry
{
    QByteArray bytes;   // keeps the object alive, so its identity cannot be reused
    bool blur = false;
    std::shared_ptr<const QImage> result;
};

PhotoEntry &photoEntry()
{
    static PhotoEntry entry;
    return entry;
}

bool isSameObject(const QByteArray &a, const QByteArray &b)
{
    // Copies of one QByteArray share their data; equal contents in another array do not.
    return a.constData() == b.constData() && a.size() == b.size() && !a.isNull();
}

std::vector<float> kernel(qreal sigma)
{
    const int radius = int(std::ceil(3 * sigma));
    std::vector<float> weights(2 * radius + 1);
    float total = 0;
    for (int i = -radius; i <= radius; ++i) {
        weights[i + radius] = float(std::exp(-(i * i) / (2 * sigma * sigma)));
        total += weights[i + radius];
    }
    for (float &weight : weights)
        weight /= total;
    return weights;
}

// One pass along rows (horizontal) or columns, edge pixels repeated.
QImage pass(const QImage &source, const std::vector<float> &weights, bool horizontal)
{
    const int radius = int(weights.size() / 2);
    const int w = source.width();
    const int h = source.height();
    QImage out(source.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto *target = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            float channels[4] = {0, 0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                const int sx = horizontal ? std::clamp(x + k, 0, w - 1) : x;
                const int sy = horizontal ? y : std::clamp(y + k, 0, h - 1);
                const QRgb pixel = reinterpret_cast<const QRgb *>(source.constScanLine(sy))[sx];
                const float weight = weights[k + radius];
                channels[0] += weight * qAlpha(pixel);
                channels[1] += weight * qRed(pixel);
                channels[2] += weight * qGreen(pixel);
                channels[3] += weight * qBlue(pixel);
            }
            target[x] = qRgba(int(std::lround(channels[1])), int(std::lround(channels[2])),
                              int(std::lround(channels[3])), int(std::lround(channels[0])));
        }
    }
    return out;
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
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::vector<float> weights = kernel(sigma);
    return pass(pass(source, weights, true), weights, false);
}

std::shared_ptr<const QImage> photo(const QByteArray &bytes, bool blur)
{
    PhotoEntry &entry = photoEntry();
    if (isSameObject(entry.bytes, bytes) && entry.blur == blur)
        return entry.result;
    entry = PhotoEntry{bytes, blur, make(bytes, blur)};
    return entry.result;
}

std::shared_ptr<const QImage> pattern(const QString &asset)
{
    static std::shared_ptr<const QImage> made;
    if (made)
        return made;
    const QString file = asset.isEmpty() ? QDir(assetsFolder()).filePath(QStringLiteral("backdrops/pattern.svg")) : asset;
    QSvgRenderer vector(file);
    if (!vector.isValid())
        return nullptr;
    const QSizeF size = vector.defaultSize();
    const int side = int(std::lround(2 * size.width()));
    if (side <= 0)
        return nullptr;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    vector.render(&painter, QRectF(QPointF(0, 0), size * 2));
    painter.end();
    made = std::make_shared<const QImage>(std::move(image));
    return made;
}

}  // namespace backdrop
