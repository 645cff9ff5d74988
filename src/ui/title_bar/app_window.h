// AppWindow: the window-management operations on the app's main window, the one place that
// touches the platform's window. Without a main window every operation does nothing.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

namespace tarvolin {

class AppWindow : public QObject
{
    Q_OBJECT

public:
    static AppWindow &instance();

    // Makes the top-level `window` the main window; null forgets it (so does its destruction).
    void setWindow(QWidget *window);
    QWidget *window() const { return m_window; }

    bool isMaximized() const;
    bool isMinimized() const;

    void hideTitleBar();
    void setMinimumSize(QSize size);
    void minimize();
    void maximize();
    void unmaximize();
    // Out of the minimized state, back to what the window was before.
    void restore();
    void show();
    void focus();
    void close();
    void setFullScreen(bool on);
    // Hand a pointer drag that has just begun over to the system.
    void startMove();
    void startResize(Qt::Edges edges);

Q_SIGNALS:
    void maximized();
    // The window left the maximized or the minimized state.
    void restored();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppWindow() = default;
    void setState(Qt::WindowStates state);

    QPointer<QWidget> m_window;
};

// Once at start-up, before the first screen: our own title bar replaces the system's, and the
// window keeps room for the shell.
void setUpWindow();

// Brings the main window to the user: out of the taskbar, in front, with the keyboard focus.
void bringWindowForward();

} // namespace tarvolin
