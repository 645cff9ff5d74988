/*
 * Holds the main window weakly and passes each operation on to it. State changes read the current
 * flags, alter only the bits concerned and go through setState; the event filter then sees the
 * result, whoever caused it, and emits maximized or restored. setWindow has to come before
 * setUpWindow and the other operations, which do nothing while no window is set.
 */
#include "ui/title_bar/app_window.h"

#include "ui/title_bar/title_bar_metrics.h"

#include <QEvent>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace tarvolin {

AppWindow &AppWindow::instance()
{
    static AppWindow window;
    return window;
}

void AppWindow::setWindow(QWidget *window)
{
    if (window == m_window)
        return;
    // The old window loses the filter first, or its state changes would keep reaching eventFilter
    // after the switch.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool AppWindow::isMaximized() const
{
    return m_window && m_window->isMaximized();
}

bool AppWindow::isMinimized() const
{
    return m_window && m_window->isMinimized();
}

void AppWindow::hideTitleBar()
{
    if (!m_window)
        return;
    // Changing the flags of a shown window hides it.
    const bool shown = m_window->isVisible();
    m_window->setWindowFlag(Qt::FramelessWindowHint, true);
    if (shown)
        m_window->show();
}

void AppWindow::setMinimumSize(QSize size)
{
    if (m_window)
        m_window->setMinimumSize(size);
}

void AppWindow::minimize()
{
    // Adding the bit keeps the others: a maximized window becomes maximized plus minimized, and
    // restore() later brings it back maximized.
    if (m_window)
        setState(m_window->windowState() | Qt::WindowMinimized);
}

void AppWindow::maximize()
{
    // Clearing the minimized bit as well brings a minimized window up maximized instead of leaving
    // it in the taskbar.
    if (m_window)
        setState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void AppWindow::unmaximize()
{
    if (m_window)
        setState(m_window->windowState() & ~Qt::WindowMaximized);
}

void AppWindow::restore()
{
    if (m_window)
        setState(m_window->windowState() & ~Qt::WindowMinimized);
}

void AppWindow::show()
{
    if (!m_window)
        return;
    m_window->show();
    m_window->raise();
}

void AppWindow::focus()
{
    if (m_window)
        m_window->activateWindow();
}

void AppWindow::close()
{
    if (m_window)
        m_window->close();
}

void AppWindow::setFullScreen(bool on)
{
    if (m_window)
        setState(on ? m_window->windowState() | Qt::WindowFullScreen
                    : m_window->windowState() & ~Qt::WindowFullScreen);
}

void AppWindow::startMove()
{
    // The window handle is null until the widget has a native window, so a drag before that is
    // ignored.
    if (QWindow *handle = m_window ? m_window->windowHandle() : nullptr)
        handle->startSystemMove();
}

void AppWindow::startResize(Qt::Edges edges)
{
    if (QWindow *handle = m_window ? m_window->windowHandle() : nullptr)
        handle->startSystemResize(edges);
}

void AppWindow::setState(Qt::WindowStates state)
{
    // Has no null check of its own: callers test m_window first.
    m_window->setWindowState(state);
}

bool AppWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent *>(event)->oldState();
        const Qt::WindowStates now = m_window->windowState();
        const auto turnedOff = [&](Qt::WindowState bit) { return (before & bit) && !(now & bit); };
        // Signals follow changed bits. Minimizing a maximized window turns no bit off, so it emits
        // nothing; bringing it back emits restored while it is still maximized, so listeners must
        // ask isMaximized().
        if ((now & Qt::WindowMaximized) && !(before & Qt::WindowMaximized))
            Q_EMIT maximized();
        else if (turnedOff(Qt::WindowMaximized) || turnedOff(Qt::WindowMinimized))
            Q_EMIT restored();
    }
    // The event is only observed here; the base returns false, so the window still handles it.
    return QObject::eventFilter(watched, event);
}

void setUpWindow()
{
    AppWindow &window = AppWindow::instance();
    window.hideTitleBar();
    window.setMinimumSize(title_bar_metrics::minimumWindow);
}

void bringWindowForward()
{
    AppWindow &window = AppWindow::instance();
    if (!window.window())
        return;
    if (window.isMinimized())
        window.restore();
    window.show();
    window.focus();
}

} // namespace tarvolin
