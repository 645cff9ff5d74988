/*
 * Turns the stored values of a look into things that can be painted: asset files, an opaque colour
 * and positions. The fixed lists hold the names offered, and frameFileOf also uses its list to
 * refuse unknown frames. The geometry functions all build on framedSide, so the square, disc and
 * head stay in proportion.
 */
#include "ui/profiles/look_reading.h"

#include "platform/assets.h"
#include "ui/profiles/profiles_metrics.h"

#include <QDir>

#include <algorithm>

namespace tarvolin {

namespace look_reading {

using namespace profiles_metrics;

namespace {
constexpr qint64 kRgbBits = 0xFFFFFF;
const QString kAssetsPrefix = QStringLiteral("assets/");
}  // namespace

const QStringList &coverScenes()
{
    static const QStringList scenes{"lounge", "observatory", "garden", "hq", "tea", "arcade"};
    return scenes;
}

const QStringList &coverColours()
{
    static const QStringList colours{"#4A3B7A", "#2A2E36", "#5C2B45", "#1F4B45", "#23336B"};
    return colours;
}

const QStringList &frames()
{
    static const QStringList names{"headphones", "cat-ears", "crown", "orbit", "sprig", "pixel", "sparkles", "ribbon"};
    return names;
}

QString assetFile(const QString &programPath)
{
    // The prefix is cut because assetsFolder() already stands for it; a path without it is used as
    // it is.
    const QString inside = programPath.startsWith(kAssetsPrefix) ? programPath.sliced(kAssetsPrefix.size())
                                                                  : programPath;
    return QDir(assetsFolder()).filePath(inside);
}

CoverFill coverFillOf(const Look &look)
{
    // A scene wins over a colour when both are set.
    if (const std::optional<QString> asset = look.coverAsset())
        return {.scene = assetFile(*asset)};
    if (const std::optional<qint64> colour = look.coverColor())
        return {.colour = QColor::fromRgb(QRgb(*colour & kRgbBits))};
    return {};
}

std::optional<QString> frameFileOf(const std::optional<QString> &frame)
{
    // Only listed names become part of a path, and the match is exact: "Crown" gives none.
    if (!frame || !frames().contains(*frame, Qt::CaseSensitive))
        return std::nullopt;
    return assetFile(QStringLiteral("assets/frames/") + *frame + QStringLiteral(".svg"));
}

qreal framedSide(qreal size)
{
    return framedShare * size;
}

qreal ringDisc(qreal size)
{
    return std::min(size + ringSpread, framedSide(size));
}

// The square is centred on the cover's lower edge. For an avatar of 80 and a cover of 100, the
// side is 96, the corner (14, 52) and the head's height 148.
HeadPlaces headPlaces(qreal avatarSize, qreal coverHeight)
{
    const qreal side = framedSide(avatarSize);
    const qreal left = headRingLeft - (side - avatarSize) / 2 + headRingWidth;
    return {.square = QPointF(left, coverHeight - side / 2), .side = side, .height = coverHeight + side / 2};
}

}  // namespace look_reading

} // namespace tarvolin
