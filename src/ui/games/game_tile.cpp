/*
 * Paints a rounded square whose colour and initials both come from the game's name, so nothing has
 * to be loaded or stored for it. The static paint does the drawing for the widget and for other
 * painters alike; the widget adds only its size, its name and the room for the badge.
 */
#include "ui/games/game_tile.h"

#include "design_system/graphemes.h"
#include "design_system/icon.h"
#include "design_system/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

namespace tarvolin {

namespace {

constexpr int kBadgeIcon = 16;
constexpr int kBadgePadding = 2;
constexpr qreal kBadgeRadius = 6;
constexpr qreal kSaturation = 0.38;
constexpr qreal kLightness = 0.30;

} // namespace

GameTile::GameTile(QString name, int size, bool badge, QWidget *parent)
    : QWidget(parent), m_name(std::move(name)), m_size(size), m_badge(badge)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

int GameTile::hueOf(QStringView name)
{
    // Wide unsigned arithmetic: the low 31 bits are kept at every step, so nothing overflows.
    std::uint64_t h = 7;
    // For "Ab" h goes from 7 to 7 * 31 + 65 = 282, then to 282 * 31 + 98 = 8840, which gives hue
    // 200. An empty name keeps 7.
    for (const QChar unit : name)
        h = (h * 31 + unit.unicode()) & 0x7FFFFFFFu;
    return int(h % 360);
}

QColor GameTile::colour(QStringView name)
{
    // In whole 8-bit channels, as it is painted.
    return QColor(QColor::fromHslF(float(hueOf(name)) / 360.0f, float(kSaturation), float(kLightness)).rgb());
}

QString GameTile::initials(QStringView name)
{
    static const QRegularExpression separators(QStringLiteral("[\\s\\-:]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    // "Half-Life 2" splits into three parts and gives "HL2"; "Portal" is one part and gives "Po".
    // A name of separators alone has no parts and gives an empty text, for which paint draws no
    // letters.
    const QStringList parts = name.toString().split(separators, Qt::SkipEmptyParts);
    if (parts.size() == 1)
        return firstGraphemes(parts.first(), 2);
    QString out;
    for (qsizetype i = 0; i < std::min<qsizetype>(parts.size(), 3); ++i)
        out += firstGraphemes(parts.at(i), 1);
    return out;
}

void GameTile::paint(QPainter *p, const QRectF &box, const QString &name, bool badge, const TarvolinPalette &palette)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(colour(name));
    p->drawRoundedRect(box, kRadius, kRadius);
    const QString letters = initials(name);
    if (!letters.isEmpty()) {
        QFont font = TarvolinTheme::font({16, 1.0, 700});
        // A third of the width: 16 px in a tile of 48. The lower bound of 1 is there because a
        // font's pixel size must be above zero.
        font.setPixelSize(std::max(1, int(std::lround(box.width() / 3))));
        p->setFont(font);
        p->setPen(Qt::white);
        p->drawText(box, Qt::AlignCenter, letters);
    }
    if (badge) {
        const qreal side = kBadgeIcon + 2 * kBadgePadding;
        // In a box of 48 at the origin the plate is 20 wide and runs from 32 to 52, 4 past the
        // edge.
        const QRectF plate(box.right() + kBadgeOverhang - side, box.bottom() + kBadgeOverhang - side, side, side);
        p->setPen(Qt::NoPen);
        p->setBrush(palette.surfaceRaised);
        p->drawRoundedRect(plate, kBadgeRadius, kBadgeRadius);
        const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        p->drawPixmap(plate.adjusted(kBadgePadding, kBadgePadding, -kBadgePadding, -kBadgePadding).toRect(),
                      TarvolinIcon::pixmap(QStringLiteral("gamepad"), kBadgeIcon, palette.successText, ratio));
    }
    p->restore();
}

void GameTile::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    update();
}

QSize GameTile::sizeHint() const
{
    // The overhang is part of the widget's size, else the badge would be cut off at its edge.
    const int side = m_size + (m_badge ? kBadgeOverhang : 0);
    return {side, side};
}

void GameTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(&p, QRectF(0, 0, m_size, m_size), m_name, m_badge, TarvolinTheme::paletteOf(this));
}

} // namespace tarvolin
