// Ends the process as soon as the first frame of a window has been painted: what a whole-process
// timing of such a program measures is the time to its first frame.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace tarvolin {

class FirstPaintExit : public QObject
{
public:
    FirstPaintExit() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *target, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            const auto *widget = qobject_cast<QWidget *>(target);
            if (widget && widget->window()->isVisible()) {
                m_painted = true;
                // After the paint event has been handled, and without the teardown.
                QTimer::singleShot(0, [] { std::_Exit(0); });
            }
        }
        return false;
    }

private:
    bool m_painted = false;
};

} // namespace tarvolin
