#include "ui/common/panel_barrier.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

namespace tarvolin {

PanelBarrier::PanelBarrier(QWidget *window)
    : QWidget(window), m_panel(new QFrame(this)), m_focusBefore(QApplication::focusWidget())
{
    setFocusPolicy(Qt::StrongFocus);
    window->installEventFilter(this);
}

PanelBarrier::~PanelBarrier()
{
    // Taken down with its window: whoever waits for the panel is told all the same.
    if (!std::exchange(m_closed, true))
        Q_EMIT closed();
}

void PanelBarrier::close()
{
    if (std::exchange(m_closed, true))
        return;
    hide();
    if (m_focusBefore && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    Q_EMIT closed();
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
