#include "ui/common/keep_on_top.h"

#include <QChildEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace tarvolin {

namespace {

constexpr char kOrder[] = "keptOnTop";

// The layers over `window`, oldest first.
QList<QWidget *> layersOf(const QWidget *window)
{
    QList<QWidget *> layers;
    for (QObject *child : window->children()) {
        if (child->isWidgetType() && child->property(kOrder).isValid())
            layers.append(static_cast<QWidget *>(child));
    }
    std::sort(layers.begin(), layers.end(), [](const QWidget *a, const QWidget *b) {
        return a->property(kOrder).toULongLong() < b->property(kOrder).toULongLong();
    });
    return layers;
}

}  // namespace

KeepOnTop::KeepOnTop(QWidget *layer) : QObject(layer), m_layer(layer)
{
    static quint64 opened = 0;
    layer->setProperty(kOrder, ++opened);
    QWidget *window = layer->parentWidget();
    if (!window)
        return;
    window->installEventFilter(this);
    for (QObject *child : window->children())
        watch(child);
    m_layer->raise();
}

void KeepOnTop::watch(QObject *sibling)
{
    if (sibling != m_layer && sibling->isWidgetType())
        sibling->installEventFilter(this);
}

bool KeepOnTop::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_layer->parentWidget()) {
        if (event->type() == QEvent::ChildAdded) {
            watch(static_cast<QChildEvent *>(event)->child());
            raiseLater();
        }
    } else if ((event->type() == QEvent::ZOrderChange || event->type() == QEvent::Show)
               && !watched->property(kOrder).isValid()) {
        // Layers keep their own order among themselves: the newest in front.
        raiseLater();
    }
    return QObject::eventFilter(watched, event);
}

void KeepOnTop::raiseLater()
{
    // After the sibling's own raise has run, once however many came in one go.
    if (m_raising)
        return;
    m_raising = true;
    QTimer::singleShot(0, this, [this] {
        m_raising = false;
        if (const QWidget *window = m_layer->parentWidget()) {
            for (QWidget *layer : layersOf(window))
                layer->raise();
        }
    });
}

} // namespace tarvolin
