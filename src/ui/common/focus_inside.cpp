#include "ui/common/focus_inside.h"

#include <QList>
#include <QWidget>

namespace tarvolin {

QList<QWidget *> tabStopsInside(const QWidget *root)
{
    QList<QWidget *> stops;
    for (QWidget *widget = root->nextInFocusChain(); widget != root; widget = widget->nextInFocusChain()) {
        if (root->isAncestorOf(widget) && widget->isVisible() && widget->isEnabled()
            && (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
            stops.append(widget);
    }
    return stops;
}

bool focusAround(QWidget *root, bool next)
{
    const QList<QWidget *> stops = tabStopsInside(root);
    if (stops.isEmpty())
        return false;
    const qsizetype at = stops.indexOf(root->window()->focusWidget());
    const qsizetype count = stops.size();
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace tarvolin
