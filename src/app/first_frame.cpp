#include "app/first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {
// How long a window that is not painted holds the rest of start-up back.
constexpr auto kLatest = 500ms;
}

FirstFrame::FirstFrame(const QWidget *window) : m_window(window)
{
    m_open.setSingleShot(true);
    connect(&m_open, &QTimer::timeout, this, [this] {
        qApp->removeEventFilter(this);
        m_latch.open();
    });
    m_open.start(kLatest);
    qApp->installEventFilter(this);
}

bool FirstFrame::eventFilter(QObject *target, QEvent *event)
{
    if (event->type() == QEvent::Paint && target->isWidgetType()
        && static_cast<QWidget *>(target)->window() == m_window) {
        // The frame is whole once the event that paints it has been handled.
        qApp->removeEventFilter(this);
        m_open.start(0ms);
    }
    return false;
}

} // namespace tarvolin
