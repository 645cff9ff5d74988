/*
 * Marks dark areas, looks up the palette for a widget, paints an outlined rounded box and tells
 * touch platforms apart.
 */
#include "ui/voice/voice_palette.h"

#include "design_system/dark_area.h"
#include "design_system/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariant>
#include <QWidget>

namespace tarvolin {

void markRoomArea(QWidget *area)
{
    pinDarkArea(area);
}

const TarvolinPalette &voicePaletteOf(const QWidget *context)
{
    return TarvolinTheme::paletteOf(context);
}

void paintBox(QPainter &painter, const QRect &rect, int radius, const QColor &fill, const QColor &border)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Half a pixel in, the one-pixel outline runs along pixel centres and stays inside the rect: a
    // width of 100 is outlined from 0.5 to 99.5.
    box.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(box, fill);
    painter.setPen(border);
    painter.drawPath(box);
    painter.restore();
}

bool touchPlatform()
{
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return true;
#else
    return false;
#endif
}

} // namespace tarvolin
