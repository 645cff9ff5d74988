/*
 * Turns an icon name into pixels: the SVG is parsed once per name, rendered at an exact
 * device-pixel size, flooded with one colour and kept in the toolkit's pixmap cache. The widget,
 * the static pixmap function and the tinted icon engine all end in devicePixmap, so they share the
 * parsed pictures and the cached pixmaps. The widget settles its colour when it paints, by walking
 * up its parents, while the engine reads the theme's palette when it is asked for pixels. The
 * table of parsed pictures has no lock, so calls belong on the GUI thread.
 */
#include "design_system/icon.h"

#include "design_system/looks_logging.h"
#include "platform/assets.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tarvolin {

namespace {

// Dynamic property through which setSurroundingColour hands a colour to shownColour.
constexpr char kSurroundingColour[] = "tarvolinIconColour";

// Parsed pictures by icon name; null for a name the set lacks, which is reported only once.
QSvgRenderer *rendererFor(const QString &name)
{
    // Entries are never removed, so the raw pointer returned stays valid even when the table
    // grows.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    if (const auto found = renderers.constFind(name); found != renderers.cend())
        return found->get();
    // Names are plain words, so a name can never reach outside the icons folder.
    static const QRegularExpression plainName(QStringLiteral("^[a-z0-9-]+$"));
    std::shared_ptr<QSvgRenderer> renderer;
    const QString path = assetsFolder() + QStringLiteral("/icons/") + name + QStringLiteral(".svg");
    if (plainName.match(name).hasMatch() && QFileInfo(path).isFile()) {
        renderer = std::make_shared<QSvgRenderer>(path);
        // A file that exists but does not parse counts as a missing icon.
        if (!renderer->isValid())
            renderer.reset();
    }
    if (!renderer)
        qCWarning(lcLooks).noquote() << "no icon named" << name;
    else
        renderer->setAspectRatioMode(Qt::KeepAspectRatio);
    // Failures are stored as well, so a file added later is not noticed during this run.
    renderers.insert(name, renderer);
    return renderer.get();
}

// The picture supplies just its alpha. A pixel covered by half, filled with a colour of half
// alpha, ends at a quarter.
QPixmap render(QSvgRenderer *renderer, const QSize &pixels, const QColor &colour)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new image holds undefined pixels, and what is left there would show up as coverage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer->render(&painter, QRectF(QPointF(0, 0), pixels));
    // Every painted part of the picture takes the one colour, keeping its coverage.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    // The painter has to let go of the image before it is moved away.
    painter.end();
    return QPixmap::fromImage(std::move(image));
}

// Device-pixel pixmaps of one icon in one colour at any size asked.
QPixmap devicePixmap(const QString &name, const QSize &pixels, const QColor &colour)
{
    // An empty size leaves before the name is looked up, so it reports nothing.
    if (pixels.isEmpty())
        return {};
    QSvgRenderer *renderer = rendererFor(name);
    if (!renderer)
        return {};
    // An opaque 0xFF704EC0 "mark" of 24 by 24 gets "icon/mark/24x24/ff704ec0". The name goes in
    // first and is known to be a plain word here, so it has no % sign for the later arguments to
    // replace.
    const QString key = QStringLiteral("icon/%1/%2x%3/%4")
                            .arg(name)
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(colour.rgba(), 8, 16, QLatin1Char('0'));
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = render(renderer, pixels, colour);
    // The cache may drop entries when full; the icon is then rendered again from its parsed
    // picture.
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// Holds a name and a colour but no pixels, so an icon made before a theme change draws in the new
// palette afterwards.
class TintedIconEngine : public QIconEngine
{
public:
    TintedIconEngine(const QString &name, const QColor &colour) : m_name(name), m_colour(colour) {}

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        return devicePixmap(m_name, size, colourFor(mode));
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // A 16-pixel rectangle at ratio 1.5 asks for 24 device pixels, which the ratio set below
        // brings back to 16 logical ones.
        const qreal ratio = painter->device()->devicePixelRatioF();
        QPixmap shown = pixmap((rect.size() * ratio), mode, state);
        if (shown.isNull())
            return;
        // This detaches the local copy; the cached pixmap keeps its ratio of 1.
        shown.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), shown);
    }

    QIconEngine *clone() const override { return new TintedIconEngine(m_name, m_colour); }
    QString key() const override { return QStringLiteral("tarvolin-tinted"); }

private:
    // Disabled wins even over an explicit colour.
    QColor colourFor(QIcon::Mode mode) const
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf();
        if (mode == QIcon::Disabled)
            return palette.textDisabled;
        return m_colour.isValid() ? m_colour : palette.text;
    }

    QString m_name;
    QColor m_colour;
};

// An icon drawn square at the left of a wider box: the rest of the box is the gap before the
// button's label, which the style cannot widen.
class LeadingIconEngine : public QIconEngine
{
public:
    explicit LeadingIconEngine(QIcon icon) : m_icon(std::move(icon)) {}

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap box(size);
        box.fill(Qt::transparent);
        QPainter painter(&box);
        paint(&painter, box.rect(), mode, state);
        return box;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // A box of 20 by 16 gives a 16-pixel icon at the left and 4 empty pixels after it; in a
        // taller box the icon is centred vertically.
        const int side = std::min(rect.width(), rect.height());
        m_icon.paint(painter, QRect(rect.left(), rect.top() + (rect.height() - side) / 2, side, side),
                     Qt::AlignCenter, mode, state);
    }

    QIconEngine *clone() const override { return new LeadingIconEngine(m_icon); }
    QString key() const override { return QStringLiteral("tarvolin-leading"); }

private:
    QIcon m_icon;
};

}  // namespace

TarvolinIcon::TarvolinIcon(const QString &name, int size, QWidget *parent)
    : TarvolinIcon(name, size, QColor(), parent)
{
}

TarvolinIcon::TarvolinIcon(const QString &name, int size, const QColor &colour, QWidget *parent)
    : QWidget(parent), m_name(name), m_size(size), m_colour(colour)
{
    setFixedSize(size, size);
}

void TarvolinIcon::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    update();
}

void TarvolinIcon::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

QSize TarvolinIcon::sizeHint() const
{
    return {m_size, m_size};
}

QPixmap TarvolinIcon::pixmap(const QString &name, int size, const QColor &colour,
                             qreal devicePixelRatio)
{
    // Rounded up so that no part of a pixel is lost: 15 at ratio 1.5 needs 22.5 and gets 23.
    const int side = int(std::ceil(size * devicePixelRatio));
    QPixmap pixmap = devicePixmap(name, {side, side}, colour);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon TarvolinIcon::icon(const QString &name, const QColor &colour)
{
    return QIcon(new TintedIconEngine(name, colour));
}

void TarvolinIcon::setLeadingIcon(QAbstractButton *button, const QIcon &icon, int side)
{
    button->setIcon(QIcon(new LeadingIconEngine(icon)));
    // The toolkit's push button leaves 4 pixels of its own after the icon.
    constexpr int styleGap = 4;
    // With an app gap of 8 and a side of 16 the box is 20 wide. A gap below the style's own leaves
    // it square.
    button->setIconSize(QSize(side + std::max(0, tokens::iconLabelGap - styleGap), side));
}

void TarvolinIcon::setSurroundingColour(QWidget *area, const QColor &colour)
{
    // An invalid QVariant removes the property, so icons inside look further out again.
    area->setProperty(kSurroundingColour, colour.isValid() ? QVariant(colour) : QVariant());
    for (TarvolinIcon *icon : area->findChildren<TarvolinIcon *>())
        icon->update();
}

// Worked out at paint time and not stored, so moving the icon to another parent needs no
// bookkeeping here.
QColor TarvolinIcon::shownColour() const
{
    if (m_colour.isValid())
        return m_colour;
    // Starts at the parent and stops at the nearest area with a colour. Parents are followed
    // across window borders, so a dialog can inherit from its owner.
    for (const QWidget *area = parentWidget(); area; area = area->parentWidget()) {
        const QVariant colour = area->property(kSurroundingColour);
        if (colour.isValid())
            return colour.value<QColor>();
    }
    return palette().color(foregroundRole());
}

void TarvolinIcon::paintEvent(QPaintEvent *)
{
    const QPixmap shown = pixmap(m_name, m_size, shownColour(), devicePixelRatioF());
    if (shown.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, shown);
}

} // namespace tarvolin
