// The app font: loads its files once and makes fonts of the named text styles.
#pragma once

#include "design_system/tokens.h"

#include <QFont>

namespace tarvolin {

// Registers the font files of the assets folder with the toolkit; later calls do nothing.
void loadAppFonts();

// The app font in `style`, its size multiplied by `textScale`.
QFont scaledFont(const tokens::TextStyle &style, qreal textScale);

} // namespace tarvolin
