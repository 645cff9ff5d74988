// Which of the app's looks a widget takes, for both halves of TarvolinStyle: what it sizes and
// polishes, and what it paints.
#pragma once

#include "design_system/palette.h"

class QStyleOption;
class QWidget;

namespace tarvolin {

namespace style_parts {

// The palette in force, as the widget sees it.
const TarvolinPalette &colours(const QWidget *widget);

bool isPushButton(const QWidget *widget);
bool isIconToolButton(const QWidget *widget);
bool isTextArea(const QWidget *widget);
bool hasLook(const QWidget *widget, const char *look);
// A dialog or a card: a panel painted behind its children.
bool isPanel(const QWidget *widget);
bool isHorizontalSlider(const QStyleOption *option, const QWidget *widget);

}  // namespace style_parts

} // namespace tarvolin
