#include "ui/friends/row_divider.h"

#include "design_system/theme.h"
#include "design_system/tokens.h"

#include <QPainter>

namespace tarvolin {

RowDivider::RowDivider(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(tokens::thinLine);
}

void RowDivider::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), TarvolinTheme::paletteOf(this).border);
}

} // namespace tarvolin
