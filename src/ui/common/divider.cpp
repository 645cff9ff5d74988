/*
 * Draws a line by filling the whole widget, whose thickness the constructor pins to
 * tokens::thinLine.
 */
#include "ui/common/divider.h"

#include "design_system/theme.h"
#include "design_system/tokens.h"

#include <QPainter>

namespace tarvolin {

Divider::Divider(Qt::Orientation orientation, QWidget *parent, int length) : QWidget(parent)
{
    const bool across = orientation == Qt::Horizontal;
    setSizePolicy(across ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                  across ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    // A horizontal divider of length 200 is 200 wide and thinLine high; with length 0 its minimum
    // width is 0.
    const QSize size(across ? length : tokens::thinLine, across ? tokens::thinLine : length);
    setMinimumSize(size);
    // A zero side means "not fixed", so its maximum is lifted; a maximum of 0 would hide the line.
    setMaximumSize(size.width() > 0 ? size.width() : QWIDGETSIZE_MAX,
                   size.height() > 0 ? size.height() : QWIDGETSIZE_MAX);
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), TarvolinTheme::paletteOf(this).border);
}

} // namespace tarvolin
