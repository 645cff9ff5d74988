#include "ui/voice/voice_palette.h"

#include "design_system/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariant>
#include <QWidget>

namespace tarvolin {

namespace {
constexpr char kRoomArea[] = "tarvolinRoomArea";
}

void markRoomArea(QWidget *area)
{
    area->setProperty(kRoomArea, true);
}

const TarvolinPalette &voicePaletteOf(const QWidget *context)
{
    for (const QWidget *widget = context; widget; widget = widget->parentWidget()) {
        if (widget->property(kRoomArea).toBool())
            return TarvolinTheme::palette(Brightness::Dark, {});
    }
    return TarvolinTheme::paletteOf(context);
}

void paintBox(QPainter &painter, const QRect &rect, int radius, const QColor &fill, const QColor &border)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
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
