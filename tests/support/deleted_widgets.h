// Counts the widgets deleted while a change runs. The toolkit hands a new theme to every widget
// from a list it takes first, so a widget deleted on the way is reached after it is gone: what a
// screen makes anew must let its old widgets go later.
#pragma once

#include <QApplication>
#include <QWidget>

#include <functional>

namespace tarvolin {

inline int widgetsDeletedDuring(const std::function<void()> &change)
{
    int deleted = 0;
    QObject watch;
    for (QWidget *widget : QApplication::allWidgets())
        QObject::connect(widget, &QObject::destroyed, &watch, [&deleted] { ++deleted; });
    change();
    return deleted;
}

} // namespace tarvolin
