/*
 * Covers a window with a child layer that ends either through close() or by being deleted first.
 * Both ways pass through m_closed, so the signal goes out once, and both open the latch that
 * untilClosed() waits on.
 */
#include "ui/common/panel_barrier.h"

#include "state/latch.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

namespace tarvolin {

PanelBarrier::PanelBarrier(QWidget *window)
    : QWidget(window), m_panel(new QFrame(this)), m_focusBefore(QApplication::focusWidget()),
      m_done(std::make_shared<Latch>())
{
    setFocusPolicy(Qt::StrongFocus);
    window->installEventFilter(this);
}

PanelBarrier::~PanelBarrier()
{
    // Taken down with its window: whoever waits for the panel is told all the same.
    if (!std::exchange(m_closed, true))
        Q_EMIT closed();
    m_done->open();
}

QCoro::Task<> PanelBarrier::untilClosed() const
{
    // The coroutine holds its own reference to the latch, because the layer may be deleted before
    // the wait resumes.
    const std::shared_ptr<Latch> done = m_done;
    co_await done->wait();
}

void PanelBarrier::close()
{
    if (std::exchange(m_closed, true))
        return;
    hide();
    if (m_focusBefore && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    Q_EMIT closed();
    m_done->open();
    // Deletion waits for the event loop, since close() is also called from this widget's own key
    // and mouse handlers.
    deleteLater();
}

bool PanelBarrier::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        arrange();
    return QWidget::eventFilter(watched, event);
}

void PanelBarrier::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PanelBarrier::mousePressEvent(QMouseEvent *event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
}

} // namespace tarvolin
