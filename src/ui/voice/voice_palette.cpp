#include "ui/voice/voice_palette.h"

#include "design_system/theme.h"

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

bool touchPlatform()
{
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return true;
#else
    return false;
#endif
}

} // namespace tarvolin
