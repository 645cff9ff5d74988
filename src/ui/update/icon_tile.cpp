/*
 * Paints a rounded, tinted square of fixed size and centres one themed icon on it through a layout
 * without margins. The colours are read from the theme on each paint, so a repaint is enough to
 * pick up a new palette.
 */
#include "ui/update/icon_tile.h"

#include "design_system/palette.h"
#include "design_system/theme.h"
#include "ui/common/themed_icon.h"
#include "ui/update/update_metrics.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tarvolin {

IconTile::IconTile(const QString &icon, int side, QWidget *parent) : QWidget(parent)
{
    setFixedSize(side, side);
    auto *centre = new QHBoxLayout(this);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(new ThemedIcon(icon, update_metrics::tileIcon, &TarvolinPalette::accentText, this), 0,
                      Qt::AlignCenter);
}

void IconTile::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withAlpha(palette.accent, update_metrics::tileBorderAlpha), 1));
    painter.setBrush(palette.accentSoft);
    const qreal radius = update_metrics::tileRadius;
    // The 1-pixel pen is centred on its path, so the half-pixel inset keeps the outline inside the
    // widget: at a side of 48 the path runs from 0.5 to 47.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace tarvolin
