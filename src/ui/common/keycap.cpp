/*
 * Measures and draws a short label centred in a rounded, bordered box. Measuring and painting
 * depend only on their arguments, so a row can draw a keycap without a widget; the widget hands
 * its own label to the same two methods. Both take their font from one place, so the box fits the
 * text drawn in it.
 */
#include "ui/common/keycap.h"

#include "ui/common/text_width.h"
#include "design_system/theme.h"
#include "ui/common/views_metrics.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tarvolin {

namespace {
QFont keycapFont()
{
    return TarvolinTheme::font(views_metrics::keycapText);
}
}  // namespace

Keycap::Keycap(const QString &label, bool highlighted, QWidget *parent)
    : QWidget(parent), m_label(label), m_highlighted(highlighted)
{
    // The box is painted from the corner at the size of its label, so a stretched widget would
    // show bare room beside it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

QSize Keycap::sizeFor(const QString &label)
{
    using namespace views_metrics;
    const QFont font = keycapFont();
    // Rounded up so that no part of a line is lost: 12 pixels at a line height of 1.4 are 16.8,
    // counted as 17.
    const int text = int(std::ceil(font.pixelSize() * keycapText.lineHeight));
    const int width = textWidth(font, label) + 2 * keycapPaddingX + 2 * tokens::thinLine;
    return {std::max(keycapMinWidth, width), text + 2 * keycapPaddingY + tokens::thinLine + keycapBottom};
}

void Keycap::paint(QPainter *painter, QPoint at, const QString &label, bool highlighted,
                   const TarvolinPalette &palette)
{
    using namespace views_metrics;
    const QRectF box(at, sizeFor(label));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The border is the box less its inside: 1 pixel at the top and the sides, 2 at the bottom.
    const qreal line = tokens::thinLine;
    const QRectF inside = box.adjusted(line, line, -line, -keycapBottom);
    QPainterPath border;
    // Odd-even filling leaves the overlap of the two shapes empty, so only the ring between them
    // is painted.
    border.setFillRule(Qt::OddEvenFill);
    border.addRoundedRect(box, keycapRadius, keycapRadius);
    border.addRoundedRect(inside, keycapRadius - line, keycapRadius - line);
    painter->fillPath(border, palette.borderStrong);
    painter->setFont(keycapFont());
    painter->setPen(highlighted ? palette.text : palette.textMuted);
    painter->drawText(inside, Qt::AlignCenter, label);
    painter->restore();
}

QSize Keycap::sizeHint() const
{
    return sizeFor(m_label);
}

void Keycap::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    setAccessibleName(label);
    // The size hint follows the label, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void Keycap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(&painter, QPoint(0, 0), m_label, m_highlighted, TarvolinTheme::paletteOf(this));
}

} // namespace tarvolin
