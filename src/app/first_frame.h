// Opens once a window's first frame has been painted, so that work the frame does not show (the
// server choice and the secure connection it opens) waits until the window is on screen. A window
// the desktop keeps hidden is painted later or never: then it opens after a short while anyway.
#pragma once

#include "state/latch.h"

#include <QObject>
#include <QTimer>

#include <QCoroTask>

class QWidget;

namespace tarvolin {

class FirstFrame : public QObject
{
public:
    explicit FirstFrame(const QWidget *window);

    // Resumes at once when the frame was already painted.
    QCoro::Task<> painted() { return m_latch.wait(); }

protected:
    bool eventFilter(QObject *target, QEvent *event) override;

private:
    const QWidget *const m_window;   // only compared, never reached
    Latch m_latch;
    QTimer m_open;
};

} // namespace tarvolin
