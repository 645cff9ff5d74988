/*
 * Sets the main window's full-screen flag and keeps the app-wide record, announcing only real
 * changes of that record.
 */
#include "ui/title_bar/full_screen.h"

#include "ui/title_bar/app_window.h"

namespace tarvolin {

FullScreenState &windowFullScreen()
{
    static FullScreenState state;
    return state;
}

void setWindowFullScreen(bool on)
{
    AppWindow::instance().setFullScreen(on);
    FullScreenState &state = windowFullScreen();
    if (state.m_on == on)
        return;
    // Stored before the signal, so slots that read isOn() see the new value.
    state.m_on = on;
    Q_EMIT state.changed(on);
}

void enterFullScreen()
{
    setWindowFullScreen(true);
}

void leaveFullScreen()
{
    setWindowFullScreen(false);
}

} // namespace tarvolin
