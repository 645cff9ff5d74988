/*
 * Counts the holds placed on a dialog and refuses leaving while the count isn't zero.
 */
#include "ui/settings/unsaved_guard.h"

#include <QWidget>

namespace tarvolin {

UnsavedGuard::UnsavedGuard(QWidget *dialog) : QObject(dialog) {}

void UnsavedGuard::hold(int delta)
{
    m_holds += delta;
}

bool UnsavedGuard::mayLeave()
{
    if (m_holds == 0)
        return true;
    Q_EMIT warned();
    return false;
}

UnsavedGuard *UnsavedGuard::of(const QWidget *context)
{
    for (const QWidget *at = context; at; at = at->parentWidget()) {
        // Searching direct children only, one ancestor at a time, finds the nearest guard and
        // passes over guards inside sibling branches.
        if (auto *guard = at->findChild<UnsavedGuard *>(QString(), Qt::FindDirectChildrenOnly))
            return guard;
    }
    return nullptr;
}

bool UnsavedGuard::blocks(const QWidget *context)
{
    UnsavedGuard *guard = of(context);
    return guard && !guard->mayLeave();
}

} // namespace tarvolin
