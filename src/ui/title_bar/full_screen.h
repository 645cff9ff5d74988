// The app-wide full-screen state as the client switched it, and the operations that switch it.
// It starts off whatever the window's real state is; only setWindowFullScreen changes it.
#pragma once

#include <QObject>

namespace tarvolin {

class FullScreenState : public QObject
{
    Q_OBJECT

public:
    bool isOn() const { return m_on; }

Q_SIGNALS:
    void changed(bool on);

private:
    friend FullScreenState &windowFullScreen();
    friend void setWindowFullScreen(bool on);
    FullScreenState() = default;

    bool m_on = false;
};

FullScreenState &windowFullScreen();

// Puts the main window in full screen or takes it out (when there is one), then records `on`.
void setWindowFullScreen(bool on);
void enterFullScreen();
void leaveFullScreen();

} // namespace tarvolin
