// Runs a screen's action and turns its failure into a toast: nothing escapes it.
#pragma once

#include "api/errors.h"
#include "l10n/l10n.h"
#include "ui/common/explain.h"
#include "ui/common/toast.h"
#include "ui/common/ui_logging.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <exception>

namespace tarvolin {

// What a failure says to the user.
using FailureSentence = QString (*)(const L10n &l10n, std::exception_ptr failure);

// True when `action` completed. A failure shows its sentence (`say`'s, else the usual one), but
// only while `context` is still there; the log gets its kind, never its details. A cancelled
// action is no failure.
template<typename T>
QCoro::Task<bool> attempt(QWidget *context, QCoro::Task<T> action, FailureSentence say = nullptr)
{
    QPointer<QWidget> self(context);
    std::exception_ptr failure;
    try {
        co_await std::move(action);
    } catch (const Cancelled &) {
        co_return false;   // its owner let go of it: nothing to show
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return true;
    qCWarning(lcUi).noquote() << "action failed:" << failureKind(failure);
    if (self)
        toast(self, say ? say(L10n::of(), failure) : explain(L10n::of(), failure));
    co_return false;
}

} // namespace tarvolin
