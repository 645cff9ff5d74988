/*
 * Gives a quick reaction its button: a rounded cell around a view supplied by the caller. Hover
 * and press come from the button base class, while the keyboard highlight is set from outside, and
 * painting treats all three alike.
 */
#include "ui/menus/quick_button.h"

#include "design_system/theme.h"
#include "ui/common/plain_tooltip.h"
#include "ui/menus/menus_metrics.h"

#include <QPainter>
#include <QVBoxLayout>

namespace tarvolin {

QuickButton::QuickButton(int height, QWidget *child, const QString &tooltip, QWidget *parent)
    : QAbstractButton(parent), m_height(height)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height);
    // Has the button repainted when the pointer enters or leaves, which the underMouse() test in
    // paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
    // The button must not take the focus on a click, because the arrow keys are handled by the
    // list that holds it.
    setFocusPolicy(Qt::NoFocus);
    if (!tooltip.isEmpty()) {
        setToolTip(plainToolTip(tooltip));
        setAccessibleName(tooltip);
    }
    auto *centre = new QVBoxLayout(this);
    centre->setContentsMargins(0, 0, 0, 0);
    child->setParent(this);
    // Clicks go to the button, whatever the face is made of.
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
    centre->addWidget(child, 0, Qt::AlignCenter);
}

void QuickButton::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

QSize QuickButton::sizeHint() const
{
    return {m_height, m_height};
}

QSize QuickButton::minimumSizeHint() const
{
    // The hint asks for a square, but the width may shrink to nothing so that many buttons still
    // fit a narrow row.
    return {0, m_height};
}

void QuickButton::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const bool lit = m_highlighted || underMouse() || isDown();
    painter.setBrush(lit ? palette.hover : palette.surfaceRaised);
    painter.drawRoundedRect(QRectF(rect()), menus_metrics::quickRadius, menus_metrics::quickRadius);
}

} // namespace tarvolin
