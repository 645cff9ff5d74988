/*
 * Closes a chooser once, gives the focus back to the widget that had it when the chooser was made,
 * and lets a coroutine wait for the choice.
 */
#include "ui/menus/action_chooser.h"

#include <QApplication>
#include <QFuture>
#include <QPromise>

#include <QCoroFuture>

#include <memory>

namespace tarvolin {

ActionChooser::ActionChooser(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_focusBefore(QApplication::focusWidget())
{
}

void ActionChooser::setList(ActionList *list)
{
    m_list = list;
    connect(list, &ActionList::chosen, this, [this](const Choice &choice) { finish(choice); });
    connect(list, &ActionList::dismissed, this, [this] { finish({}); });
}

void ActionChooser::finish(const Choice &choice)
{
    if (m_finished)
        return;
    // Set before dismiss, so that a dismissal reported while hiding can't finish it twice.
    m_finished = true;
    dismiss();
    if (m_focusBefore)
        m_focusBefore->setFocus(Qt::PopupFocusReason);
    Q_EMIT finished(choice);
}

// Start waiting before the chooser closes: finished is emitted once, and a later wait ends empty
// on destruction.
QCoro::Task<ActionChooser::Choice> ActionChooser::closing(ActionChooser *chooser)
{
    // A promise rather than the signal alone: a destroyed chooser must still end the wait.
    auto promise = std::make_shared<QPromise<Choice>>();
    promise->start();
    const auto settle = [promise](const Choice &choice) {
        // Destruction after a choice calls this again; the first result stands.
        if (promise->future().isFinished())
            return;
        promise->addResult(choice);
        promise->finish();
    };
    QObject::connect(chooser, &ActionChooser::finished, chooser, settle);
    QObject::connect(chooser, &QObject::destroyed, [settle] { settle({}); });
    co_return co_await promise->future();
}

} // namespace tarvolin
