#include "ui/quick_switcher/open_switcher.h"

#include "ui/quick_switcher/switcher.h"

#include <QFuture>
#include <QPromise>

#include <QCoroFuture>

#include <memory>

namespace tarvolin {

QCoro::Task<> openSwitcher(QWidget *context, Workspace &workspace, std::function<void()> followUp)
{
    if (!context)
        co_return;
    auto *switcher = new Switcher(context, workspace, std::move(followUp));
    // A promise rather than the signal alone: a destroyed switcher must still end the wait.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const auto settle = [promise] {
        if (!promise->future().isFinished())
            promise->finish();
    };
    QObject::connect(switcher, &Switcher::finished, switcher, settle);
    QObject::connect(switcher, &QObject::destroyed, settle);
    co_await promise->future();
}

} // namespace tarvolin
