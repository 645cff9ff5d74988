// A dark area: a part of a window drawn in the dark theme whatever theme is in force (the voice
// room). Every view inside it, the toolkit's controls included, takes the dark palette.
#pragma once

class QWidget;

namespace tarvolin {

void pinDarkArea(QWidget *area);
// Whether `widget` or a widget it stands in, across pop-up windows, is a pinned area.
bool insideDarkArea(const QWidget *widget);

} // namespace tarvolin
