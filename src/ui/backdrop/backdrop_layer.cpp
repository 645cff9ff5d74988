/*
 * Chooses the chat background from the preferences and paints it into a box. The result is either
 * the user's own picture, optionally blurred, or a preset of three colours with a tiled pattern,
 * and no layer at all when neither applies. Both kinds get a veil of the surface colour whose
 * strength is the dim setting.
 */
#include "ui/backdrop/backdrop_layer.h"

#include "design_system/palette.h"
#include "state/preferences/preferences.h"
#include "ui/backdrop/backdrop_pictures.h"
#include "ui/backdrop/backdrop_presets.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace tarvolin {

namespace {

// In a box of 1000 by 800 the glow's centre is at (800, 120) and its radius 720, taken from the
// shorter side.
constexpr qreal kGlowX = 0.6;     // in units of half the box, right of the centre
constexpr qreal kGlowY = -0.7;    // above it
constexpr qreal kGlowRadius = 0.9;
constexpr qreal kDarkTint = 0.06;
constexpr qreal kLightTint = 0.07;

// The picture scaled to cover the box, centred, the overflow cut.
void cover(QPainter *painter, const QRectF &box, const QImage &image)
{
    // A 400 by 300 picture in an 800 by 800 box grows to about 1067 by 800, so some 133 pixels are
    // cut on the left and on the right.
    const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center() - QPointF(size.width(), size.height()) / 2, size);
    painter->save();
    painter->setClipRect(box);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, image);
    painter->restore();
}

// The pattern tiled so that one repetition is `tile` pixels, in `tint` wherever it has ink.
void tilePattern(QPainter *painter, const QRectF &box, const QColor &tint, int tile)
{
    const std::shared_ptr<const QImage> pattern = backdrop::pattern();
    if (!pattern || pattern->isNull())
        return;
    // Tinting keeps the pattern's own alpha (source-in); made once per tint and tile size.
    static QHash<QString, QPixmap> tinted;
    // The cached pixmaps belong to one pattern image; when another is handed out they are dropped.
    // The cache has no lock, so painting must stay on the GUI thread.
    static const QImage *tintedFrom = nullptr;
    if (tintedFrom != pattern.get()) {
        tinted.clear();
        tintedFrom = pattern.get();
    }
    // The tint's name includes its alpha, so tints differing only in strength get separate
    // entries.
    const QString key = tint.name(QColor::HexArgb) + u'/' + QString::number(tile);
    auto made = tinted.constFind(key);
    if (made == tinted.cend()) {
        QImage scaled = pattern->scaled(tile, tile, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter ink(&scaled);
        ink.setCompositionMode(QPainter::CompositionMode_SourceIn);
        ink.fillRect(scaled.rect(), tint);
        ink.end();
        made = tinted.insert(key, QPixmap::fromImage(scaled));
    }
    painter->save();
    painter->setClipRect(box);
    painter->drawTiledPixmap(box, *made);
    painter->restore();
}

} // namespace

QColor patternTint(bool dark)
{
    return dark ? QColor::fromRgbF(1, 1, 1, kDarkTint) : QColor::fromRgbF(0, 0, 0, kLightTint);
}

std::optional<BackdropLayer> BackdropLayer::of(const Preferences &preferences)
{
    const QString &chosen = preferences.chatBackground();
    // "own" without a stored picture falls through to the presets.
    if (chosen == u"own" && preferences.ownBackground())
        return BackdropLayer{.picture = *preferences.ownBackground(), .dim = preferences.chatDim(),
                             .blur = preferences.chatBlur()};
    if (chatBackgroundSets().contains(chosen))
        return BackdropLayer{.preset = chosen, .dim = preferences.chatDim()};
    return std::nullopt;
}

void BackdropLayer::paint(QPainter *painter, const QRectF &box, const TarvolinPalette &palette, bool dark) const
{
    QColor veil = palette.surface;
    // At 0 the background shows in full, at 1 only the surface colour is left.
    veil.setAlphaF(std::clamp(dim, 0.0, 1.0));
    if (picture) {
        // Shows through transparent parts, and stands in while no image is available.
        painter->fillRect(box, palette.surface);
        if (const std::shared_ptr<const QImage> image = backdrop::photo(*picture, blur); image && !image->isNull())
            cover(painter, box, *image);
        painter->fillRect(box, veil);
        return;
    }
    const std::optional<std::array<QColor, 3>> colours = preset ? presetColours(*preset, dark) : std::nullopt;
    if (!colours)
        return;
    QLinearGradient diagonal(box.topLeft(), box.bottomRight());
    diagonal.setColorAt(0, (*colours)[0]);
    diagonal.setColorAt(1, (*colours)[2]);
    painter->fillRect(box, diagonal);
    const QPointF centre(box.center().x() + kGlowX * box.width() / 2, box.center().y() + kGlowY * box.height() / 2);
    QRadialGradient glow(centre, kGlowRadius * std::min(box.width(), box.height()));
    // The glow's own colour at zero alpha: it fades out at the radius and leaves the diagonal
    // untouched beyond it.
    QColor clear = (*colours)[1];
    clear.setAlpha(0);
    glow.setColorAt(0, (*colours)[1]);
    glow.setColorAt(1, clear);
    painter->fillRect(box, glow);
    painter->fillRect(box, veil);
    // Drawn after the veil, so dimming weakens the colours but not the pattern.
    tilePattern(painter, box, patternTint(dark), tile);
}

} // namespace tarvolin
