#include "ui/common/keep_on_top.h"

#include "ui/common/focus_inside.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace tarvolin {

namespace {

constexpr char kOrder[] = "keptOnTop";

// Where a layer stands: its band first, then when it opened.
quint64 rankOf(const QObject *layer)
{
    return layer->property(kOrder).toULongLong();
}

// The layers over `window`, back to front.
QList<QWidget *> layersOf(const QWidget *window)
{
    QList<QWidget *> layers;
    for (QObject *child : window->children()) {
        if (child->isWidgetType() && child->property(kOrder).isValid())
            layers.append(static_cast<QWidget *>(child));
    }
    std::sort(layers.begin(), layers.end(),
              [](const QWidget *a, const QWidget *b) { return rankOf(a) < rankOf(b); });
    return layers;
}

// Whether the window's children stand in the order: the layers last, each above the ones it ranks
// over (a window's children are stacked in the order of its list).
bool inOrder(const QWidget *window)
{
    std::optional<quint64> last;
    for (const QObject *child : window->children()) {
        if (!child->isWidgetType())
            continue;
        if (!child->property(kOrder).isValid()) {
            if (last)
                return false;
            continue;
        }
        if (last && rankOf(child) < *last)
            return false;
        last = rankOf(child);
    }
    return true;
}

void stack(const QWidget *window)
{
    // Raising what stands in order already would only wake every watcher again.
    if (inOrder(window))
        return;
    for (QWidget *layer : layersOf(window))
        layer->raise();
}

}  // namespace

KeepOnTop::KeepOnTop(QWidget *layer, Band band)
    : QObject(layer), m_layer(layer), m_band(band),
      // After the sibling's own raise has run, once however many came in one go.
      m_restackLater(this, [this] {
          if (const QWidget *window = m_layer->parentWidget())
              stack(window);
      })
{
    static quint64 opened = 0;
    constexpr quint64 bandStep = quint64(1) << 48;
    layer->setProperty(kOrder, quint64(band) * bandStep + ++opened);
    QWidget *window = layer->parentWidget();
    if (!window)
        return;
    window->installEventFilter(this);
    for (QObject *child : window->children())
        watch(child);
    stack(window);
    if (band == Band::Ring)
        layer->installEventFilter(this);
}

bool KeepOnTop::standsIn(const QWidget *layer, const QWidget *widget)
{
    const QWidget *window = layer->parentWidget();
    const QWidget *part = widget;
    while (part && part->parentWidget() != window)
        part = part->parentWidget();
    if (!part)
        return false;
    return part == layer || (part->property(kOrder).isValid() && rankOf(part) > rankOf(layer));
}

void KeepOnTop::watch(QObject *sibling)
{
    if (sibling != m_layer && sibling->isWidgetType())
        sibling->installEventFilter(this);
}

bool KeepOnTop::passEscapeBelow()
{
    const QWidget *window = m_layer->parentWidget();
    QWidget *below = nullptr;
    for (QWidget *layer : layersOf(window)) {
        if (layer != m_layer && layer->isVisible() && rankOf(layer) < rankOf(m_layer))
            below = layer;
    }
    if (!below)
        return false;
    // Into the layer where its focus was, and Escape from there, as if the card had never come.
    QWidget *target = below->focusWidget();
    if (!target || !below->isAncestorOf(target) || !target->isVisible()) {
        const QList<QWidget *> stops = tabStopsInside(below);
        target = stops.isEmpty() ? below : stops.first();
    }
    target->setFocus(Qt::OtherFocusReason);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &escape);
    return true;
}

bool KeepOnTop::eventFilter(QObject *watched, QEvent *event)
{
    // Reached the card itself: nothing inside it took the key.
    if (watched == m_layer) {
        if (m_band == Band::Ring && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
            && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier)
            return passEscapeBelow();
        return QObject::eventFilter(watched, event);
    }
    if (watched == m_layer->parentWidget()) {
        if (event->type() == QEvent::ChildAdded) {
            watch(static_cast<QChildEvent *>(event)->child());
            m_restackLater.schedule();
        }
    } else if (event->type() == QEvent::ZOrderChange || event->type() == QEvent::Show) {
        // Content raised above the layers, or a layer that raised itself over one that ranks
        // higher, is put back in its place.
        m_restackLater.schedule();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tarvolin
