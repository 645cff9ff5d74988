// The one stacking order of what stands over a window's content: dialogs with their backdrops,
// floating cards, pickers and the quick switcher stand in the order they opened (the newest in
// front), and the incoming call's ring card above them all. Content the window raises or adds
// later stays below every layer, so a dialog's backdrop dims it. The ring card takes the focus as
// it shows, over whatever is open: an Escape that nothing in it takes goes to the front layer
// below it, which closes as it would have without the card.
#pragma once

#include "ui/common/coalesced_call.h"

#include <QObject>

class QWidget;

namespace tarvolin {

class KeepOnTop : public QObject
{
    Q_OBJECT

public:
    enum class Band { Layer, Ring };

    // Puts `layer` (a child of the window) in the order and keeps the window's children in it
    // for as long as `layer` lives (it is the parent).
    explicit KeepOnTop(QWidget *layer, Band band = Band::Layer);

    // Whether `widget` (inside `layer`'s window) stands in `layer` or in a layer in front of it.
    static bool standsIn(const QWidget *layer, const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *sibling);
    bool passEscapeBelow();

    QWidget *m_layer;
    Band m_band;
    CoalescedCall m_restackLater;
};

} // namespace tarvolin
