/*
 * Collects the Tab stops under a widget, and uses that list both to step the focus round them and
 * to bring stray focus back. Focus changes across the application reach follow(), which only
 * schedules; bringBack() runs later and looks at the focus afresh, because it may have moved on by
 * then.
 */
#include "ui/common/focus_inside.h"

#include "ui/common/keep_on_top.h"

#include <QApplication>
#include <QList>
#include <QWidget>

namespace tarvolin {

QList<QWidget *> tabStopsInside(const QWidget *root)
{
    QList<QWidget *> stops;
    // The focus chain is a ring through the whole window, so the walk ends on meeting `root` again
    // and has to drop widgets outside it.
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
    // Adding count - 1 steps back without going negative: from stop 0 of 3, (0 + 2) % 3 is 2.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

FocusInside::FocusInside(QWidget *layer, QWidget *root) : QObject(layer), m_layer(layer), m_root(root)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
}

bool FocusInside::holds() const
{
    return m_root && m_root->isVisible() && m_layer->isVisible();
}

void FocusInside::follow(QWidget *now)
{
    if (!holds())
        return;
    if (now && (now->window() != m_layer->window() || KeepOnTop::standsIn(m_layer, now)))
        return;
    // Later: the focus may be leaving a control that is being destroyed, or be passed on
    // through several hands in one go.
    m_bringBackLater.schedule();
}

void FocusInside::bringBack()
{
    QWidget *window = m_layer->window();
    QWidget *focused = QApplication::focusWidget();
    // With no focused widget the window must be active, so that switching to another application
    // does not pull the focus back.
    if (focused ? focused->window() != window || KeepOnTop::standsIn(m_layer, focused) : !window->isActiveWindow())
        return;
    const QList<QWidget *> stops = tabStopsInside(m_root);
    (stops.isEmpty() ? m_root.data() : stops.first())->setFocus(Qt::OtherFocusReason);
}

} // namespace tarvolin
