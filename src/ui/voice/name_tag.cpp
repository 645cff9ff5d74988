/*
 * Measures, shortens and draws a name with an optional icon. The static paint() does the drawing
 * both for the widget and for callers that paint a tag themselves. Measuring and shortening use
 * the same font, paddings and icon width, so a tag at its natural width shows the name uncut.
 */
#include "ui/voice/name_tag.h"

#include "ui/voice/voice_metrics.h"
#include "ui/voice/voice_palette.h"

#include "design_system/icon.h"
#include "design_system/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvolin {

namespace {

using namespace voice_metrics;

// The gap belongs to the icon: without one neither takes room.
int iconPart(const std::optional<QString> &icon)
{
    return icon ? tagGap + tagIcon : 0;
}

QString elided(const QString &name, const std::optional<QString> &icon, int width)
{
    const QFontMetrics metrics(TarvolinTheme::font(tagName));
    // A box narrower than its paddings and icon would give a negative width, hence the floor of 0.
    return metrics.elidedText(name, Qt::ElideRight, std::max(0, width - 2 * tagPaddingX - iconPart(icon)));
}

} // namespace

NameTag::NameTag(const QString &name, const std::optional<QString> &icon, QWidget *parent)
    : QWidget(parent), m_name(name), m_icon(icon)
{
    // Maximum lets a layout shrink the tag below its hint, which cuts the name, but not widen it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(name);
}

void NameTag::setName(const QString &name)
{
    m_name = name;
    setAccessibleName(name);
    // The layout must ask for the new hint, and the repaint is needed even if the size stays the
    // same.
    updateGeometry();
    update();
}

void NameTag::setIcon(const std::optional<QString> &icon)
{
    m_icon = icon;
    updateGeometry();
    update();
}

QString NameTag::shownName() const
{
    return elided(m_name, m_icon, width());
}

QSize NameTag::naturalSize(const QString &name, const std::optional<QString> &icon)
{
    const QFontMetrics metrics(TarvolinTheme::font(tagName));
    const int height = std::max(metrics.height(), icon ? tagIcon : 0) + 2 * tagPaddingY;
    return {metrics.horizontalAdvance(name) + 2 * tagPaddingX + iconPart(icon), height};
}

QSize NameTag::sizeHint() const
{
    return naturalSize(m_name, m_icon);
}

QSize NameTag::minimumSizeHint() const
{
    // The name may shrink away entirely; the paddings and the icon may not.
    return {2 * tagPaddingX + iconPart(m_icon), sizeHint().height()};
}

void NameTag::paint(QPainter &painter, const QRect &box, const QString &name, const std::optional<QString> &icon,
                    const QColor &iconColour)
{
    const QSize natural = naturalSize(name, icon);
    // A natural width of 120 in a box of 80 gives a tag of 80 with the name cut to fit; in a box
    // of 200 the tag stays at 120.
    const QRect tag(box.left(), box.top(), std::min(natural.width(), box.width()), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath back;
    back.addRoundedRect(QRectF(tag), tagRadius, tagRadius);
    painter.fillPath(back, QColor(0, 0, 0, qRound(255 * tagAlpha)));
    const QString shown = elided(name, icon, tag.width());
    const QFont font = TarvolinTheme::font(tagName);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The width of the shortened text, so the icon follows the last drawn letter.
    const int textWidth = QFontMetrics(font).horizontalAdvance(shown);
    const QRect text(tag.left() + tagPaddingX, tag.top(), textWidth, tag.height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
    if (icon) {
        const QPixmap pixmap = TarvolinIcon::pixmap(*icon, tagIcon, iconColour, painter.device()->devicePixelRatioF());
        // QRect::right() is the last pixel inside the rectangle, so the 1 steps past it before the
        // gap.
        painter.drawPixmap(QRect(text.right() + 1 + tagGap, tag.top() + (tag.height() - tagIcon) / 2, tagIcon, tagIcon),
                           pixmap);
    }
    painter.restore();
}

void NameTag::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_name, m_icon, voicePaletteOf(this).danger);
}

} // namespace tarvolin
