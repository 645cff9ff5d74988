// Paints one sidebar row from its description: the row box and label through NavRow's painting,
// the leading picture, and the one trailing mark (or the hover actions) that the row shows now.
#pragma once

#include "ui/sidebars/sidebar_row.h"

#include <QList>
#include <QRect>

class QPainter;

namespace tarvolin {

class PictureCache;
struct TarvolinPalette;

namespace row_painter {

// The part of the row's rectangle the row's box takes (inset from the column's edges).
QRect boxOf(const SidebarRow &row, const QRect &rect);
// Where each hover action lies, in the order given.
QList<QRect> actionRects(const SidebarRow &row, const QRect &rect, const QList<RowAction> &actions);
// Where a label's icon action lies; empty without one.
QRect labelActionRect(const SidebarRow &row, const QRect &rect);
QString actionIcon(RowAction action);
QString actionTip(RowAction action, bool category);

// `actions` are the hover actions shown now.
void paint(QPainter &p, const SidebarRow &row, const QRect &rect, bool hovered, bool focused,
           const QList<RowAction> &actions, const TarvolinPalette &palette, PictureCache &pictures);

}  // namespace row_painter

} // namespace tarvolin
