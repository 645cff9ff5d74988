/*
 * Sizes and paints a pill holding a capped count. text() gives the wording, sizeFor() measures it
 * and paint() draws at that size, so the widget and the painted lists share one geometry.
 */
#include "ui/common/count_badge.h"

#include "ui/common/text_width.h"
#include "design_system/theme.h"
#include "ui/common/views_metrics.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvolin {

namespace {
QFont badgeFont()
{
    return TarvolinTheme::font(views_metrics::badgeText);
}
}  // namespace

CountBadge::CountBadge(int count, const QString &label, QWidget *parent) : QWidget(parent), m_count(count)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCount(count, label);
}

QString CountBadge::text(int count)
{
    return count > views_metrics::badgeMax ? QStringLiteral("%1+").arg(views_metrics::badgeMax)
                                           : QString::number(count);
}

QSize CountBadge::sizeFor(int count)
{
    using namespace views_metrics;
    const QFont font = badgeFont();
    const int height = int(std::ceil(font.pixelSize() * badgeText.lineHeight)) + 2 * badgePaddingY;
    const int width = std::max(badgeMinWidth, textWidth(font, text(count)) + 2 * badgePaddingX);
    // Never narrower than it is high: a single digit gives a circle rather than an upright oval. A
    // width of 14 beside a height of 18 would become 18.
    return {std::max(width, height), height};
}

void CountBadge::paint(QPainter *painter, QPoint at, int count, const TarvolinPalette &palette)
{
    const QRectF box(at, sizeFor(count));
    // A list goes on drawing with this painter, so its pen, brush, font and hints are put back
    // afterwards.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette.dangerStrong);
    painter->drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter->setFont(badgeFont());
    painter->setPen(palette.background);
    painter->drawText(box, Qt::AlignCenter, text(count));
    painter->restore();
}

void CountBadge::setCount(int count, const QString &label)
{
    // There is no early return for an unchanged count, because the label may differ. Leaving the
    // label out drops the earlier one.
    m_count = count;
    // One node for screen readers: the label, else the number, never the drawn "99+".
    setAccessibleName(label.isEmpty() ? QString::number(count) : label);
    // Another digit can widen the pill, so the layout must measure it again.
    updateGeometry();
    update();
}

QSize CountBadge::sizeHint() const
{
    return sizeFor(m_count);
}

void CountBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(&painter, QPoint(0, 0), m_count, TarvolinTheme::paletteOf(this));
}

} // namespace tarvolin
