// The toolkit's side of a theme: its colour roles and the style sheet of the common widgets.
#pragma once

#include "design_system/palette.h"

#include <QPalette>
#include <QString>

namespace tarvolin {

QPalette toolkitPalette(const TarvolinPalette &palette);
QString toolkitStyleSheet(const TarvolinPalette &palette, qreal textScale);

} // namespace tarvolin
