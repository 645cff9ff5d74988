// The toolkit's side of a theme: its colour roles.
#pragma once

#include "design_system/palette.h"

#include <QPalette>

namespace tarvolin {

QPalette toolkitPalette(const TarvolinPalette &palette);

} // namespace tarvolin
