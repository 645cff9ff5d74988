/*
 * Finds the page that holds edits by walking up the parent widgets, and runs a saver as a detached
 * task when an edit has to be stored at once.
 */
#include "ui/common/pending_edits.h"

#include "api/detach.h"
#include "l10n/l10n.h"
#include "ui/common/explain.h"
#include "ui/common/toast.h"

#include <QPointer>

namespace tarvolin {

PendingEdits *PendingEdits::around(const QWidget *context)
{
    for (const QWidget *at = context; at; at = at->parentWidget()) {
        if (auto *edits = at->findChild<PendingEdits *>(QString(), Qt::FindDirectChildrenOnly))
            return edits;
    }
    return nullptr;
}

namespace {

// The saver is taken by value so that it lives in the coroutine until its task ends; the context
// may go meanwhile, and then a failure is not shown.
QCoro::Task<> storeNow(QPointer<QWidget> context, PendingEdits::Saver saver)
{
    try {
        co_await saver();
    } catch (...) {
        if (context)
            toast(context, explain(L10n::of(), std::current_exception()));
    }
}

} // namespace

QCoro::Task<> PendingEdits::done()
{
    co_return;
}

void PendingEdits::storeAtOnce(QWidget *context, Saver saver)
{
    detach(storeNow(QPointer<QWidget>(context), std::move(saver)), QStringLiteral("ui: setting"));
}

} // namespace tarvolin
