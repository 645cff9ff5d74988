// Keyboard focus that stays inside one part of a window while it is in front (a dialog over the
// window): Tab and Shift+Tab go round that part's own controls.
#pragma once

#include <QList>

class QWidget;

namespace tarvolin {

// The controls inside `root` that Tab stops at, in the order of the focus chain: shown, enabled
// and taking Tab focus.
QList<QWidget *> tabStopsInside(const QWidget *root);

// Moves the focus to the next (or previous) tab stop inside `root`, going round at the ends;
// false when `root` holds none.
bool focusAround(QWidget *root, bool next);

} // namespace tarvolin
