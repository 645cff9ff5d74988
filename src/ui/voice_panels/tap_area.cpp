/*
 * Gives a button without a look of its own a rounded highlight while hovered or focused, and a
 * size taken from the layout set on it.
 */
#include "ui/voice_panels/tap_area.h"

#include "design_system/theme.h"
#include "design_system/tokens.h"

#include <QLayout>
#include <QPainter>

namespace tarvolin {

void paintHoverFill(QWidget *widget)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TarvolinTheme::paletteOf(widget).hover);
    painter.drawRoundedRect(widget->rect(), tokens::controlRadius, tokens::controlRadius);
}

TapArea::TapArea(QWidget *parent) : QAbstractButton(parent)
{
    // The fixed vertical policy holds the height to sizeHint(), which follows the layout's
    // content.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TapArea::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize();
}

void TapArea::paintEvent(QPaintEvent *)
{
    if (isEnabled() && (underMouse() || hasFocus()))
        paintHoverFill(this);
}

} // namespace tarvolin
