/*
 * Lays parts out side by side and paints a border-coloured line below them; the extra pixel of
 * bottom margin keeps the parts off it.
 */
#include "ui/server_settings/divided_row.h"

#include "design_system/theme.h"
#include "ui/server_settings/server_settings_metrics.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tarvolin {

using namespace server_settings_metrics;

DividedRow::DividedRow(QWidget *parent) : QWidget(parent), m_line(new QHBoxLayout(this))
{
    m_line->setContentsMargins(0, rowPaddingY, 0, rowPaddingY + 1);
    m_line->setSpacing(rowGap);
}

// At a height of 40 the line fills y = 39.
void DividedRow::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(QRect(0, height() - 1, width(), 1), TarvolinTheme::paletteOf(this).border);
}

} // namespace tarvolin
