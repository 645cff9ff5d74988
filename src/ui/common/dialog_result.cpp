#include "ui/common/dialog_result.h"

#include <QDialog>
#include <QFuture>
#include <QPromise>

#include <QCoroFuture>

#include <memory>

namespace tarvolin {

QCoro::Task<int> dialogResult(QDialog *dialog)
{
    // A promise rather than the dialog's signal: a destroyed dialog must still end the wait.
    auto promise = std::make_shared<QPromise<int>>();
    promise->start();
    const auto settle = [promise](int result) {
        if (promise->future().isFinished())
            return;
        promise->addResult(result);
        promise->finish();
    };
    QObject::connect(dialog, &QDialog::finished, dialog, settle);
    QObject::connect(dialog, &QObject::destroyed, [settle] { settle(QDialog::Rejected); });
    co_return co_await promise->future();
}

} // namespace tarvolin
