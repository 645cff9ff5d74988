// Keyboard focus that stays inside one part of a window while it is in front (a dialog over the
// window): Tab and Shift+Tab go round that part's own controls, and focus that lands outside it
// comes back.
#pragma once

#include "ui/common/coalesced_call.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace tarvolin {

// The controls inside `root` that Tab stops at, in the order of the focus chain: shown, enabled
// and taking Tab focus.
QList<QWidget *> tabStopsInside(const QWidget *root);

// Moves the focus to the next (or previous) tab stop inside `root`, going round at the ends;
// false when `root` holds none.
bool focusAround(QWidget *root, bool next);

// While `root` is shown inside `layer` (a layer over its window, which is the parent), the
// window's focus stays inside `root`: focus that lands elsewhere in the window behind the layer,
// or nowhere while the window is active (the focused control went), goes to `root`'s first tab
// stop, so that Tab and Escape still reach the dialog. Layers in front of `layer` (a card, a
// picker, the ring card) and windows of their own (menus, drop-downs) keep the focus they take.
class FocusInside : public QObject
{
    Q_OBJECT

public:
    FocusInside(QWidget *layer, QWidget *root);

private:
    void follow(QWidget *now);
    void bringBack();
    bool holds() const;

    QWidget *m_layer;
    QPointer<QWidget> m_root;
    CoalescedCall m_bringBackLater{this, [this] {
        if (holds())
            bringBack();
    }};
};

} // namespace tarvolin
