/*
 * Draws a ring of evenly spaced dashes and lets mouse events through to whatever lies beneath it.
 * The colour is kept as a palette slot and looked up at paint time, so a theme change needs a
 * repaint and no new setColour call.
 */
#include "ui/groups/dashed_ring.h"

#include "ui/groups/groups_metrics.h"

#include "design_system/theme.h"
#include "ui/common/theme_change.h"

#include <QPainter>


namespace tarvolin {

using namespace groups_metrics;

DashedRing::DashedRing(int size, QWidget *parent) : QWidget(parent)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DashedRing::setColour(QColor TarvolinPalette::*slot, qreal alpha)
{
    if (slot == m_slot && qFuzzyCompare(alpha, m_alpha))
        return;
    m_slot = slot;
    m_alpha = alpha;
    update();
}

void DashedRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(withAlpha(TarvolinTheme::paletteOf(this).*m_slot, m_alpha), tokens::thinLine));
    // A pen is centred on its path, so the box is inset to leave room inside the widget for the
    // line's outer half.
    const QRectF box = QRectF(rect()).adjusted(ringInset, ringInset, -ringInset, -ringInset);
    // QPainter counts arcs in sixteenths of a degree: each dash and each gap spans 360 / 32.
    constexpr int step = 360 * 16 / ringDashes;
    for (int dash = 0; dash < ringDashes; ++dash)
        p.drawArc(box, dash * step, step / 2);
}

void DashedRing::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (isThemeChange(event))
        update();
}

} // namespace tarvolin
