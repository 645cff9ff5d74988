// The palette the voice views draw with: the voice room keeps a dark area whatever the theme in
// force, and everything inside it draws with the dark palette; elsewhere the theme's palette.
#pragma once

#include "design_system/palette.h"

class QWidget;

namespace tarvolin {

// Marks `area` as the dark room area for the views inside it.
void markRoomArea(QWidget *area);
const TarvolinPalette &voicePaletteOf(const QWidget *context);

// Android and iOS: device menus are left out and panel buttons are 44 pixels square.
bool touchPlatform();

} // namespace tarvolin
