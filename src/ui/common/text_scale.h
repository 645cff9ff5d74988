// The display's text scale in force, by which views measured in "width over the text scale" turn
// narrower sooner at a larger text size.
#pragma once

namespace tarvolin {

// The text scale in force, as the theme's default text tells it.
double textScaleInForce();

} // namespace tarvolin
