/*
 * Shows notifications through one shared centre and runs their click actions. show() detaches
 * present(), which starts the set-up if none has begun, waits for its outcome, files the action
 * under the channel's id and hands the notification over. A click comes back as a payload holding
 * that id, by which tapped() finds the action.
 */
#include "state/sounds/alerts.h"

#include "platform/assets.h"

#include "api/detach.h"

#include <QCoreApplication>
#include <QPromise>

#include <QCoroFuture>

#include <exception>

namespace tarvolin {

namespace {

// Every notification of a channel has one id during a run.
int idOf(const QString &channelId)
{
    // The mask keeps the low 31 bits, so the id is never negative: 0x80000005 becomes 5.
    return static_cast<int>(qHash(channelId) & 0x7FFFFFFF);
}

// Settles `promise` with what `task` gives or throws, so that every waiter sees the same outcome.
QCoro::Task<> settle(QCoro::Task<bool> task, QPromise<bool> promise)
{
    try {
        promise.addResult(co_await std::move(task));
    } catch (...) {
        promise.setException(std::current_exception());
    }
    promise.finish();
}

}  // namespace

SystemAlerts::SystemAlerts()
    : SystemAlerts(SharedAlerts::process())
{
}

SystemAlerts::SystemAlerts(SharedAlerts &shared)
    : m_shared(&shared)
{
}

void SystemAlerts::show(QString title, QString text, Tap onTap, QString channelId) const
{
    detach(present(m_shared, std::move(title), std::move(text), std::move(onTap), std::move(channelId)),
           QStringLiteral("alerts: notification"));
}

QCoro::Task<bool> SystemAlerts::allowed() const
{
    co_return true;
}

QCoro::Task<> SystemAlerts::present(QPointer<SharedAlerts> shared, QString title, QString text, Tap onTap,
                                    QString channelId)
{
    if (!shared)
        co_return;
    if (!shared->m_ready) {
        QPromise<bool> promise;
        // Stored before the set-up starts, so a notification arriving meanwhile waits for this
        // future instead of starting a second set-up.
        shared->m_ready = promise.future();
        promise.start();
        detach(settle(setup(shared), std::move(promise)), QStringLiteral("alerts: set-up"));
    }
    // A failed set-up throws here again for every notification.
    const QFuture<bool> ready = *shared->m_ready;
    const bool isReady = co_await ready;
    // After a set-up that gave false, later notifications end here too, since m_ready is kept.
    if (!isReady || !shared)
        co_return;
    const int id = idOf(channelId);
    // Filed before the notification is shown, so a click finds it; an earlier action of the
    // channel is replaced.
    shared->m_taps.insert(id, std::move(onTap));
    Notification notification{id, std::move(title), std::move(text), QString::number(id)};
    co_await shared->m_center->show(std::move(notification));
}

QCoro::Task<bool> SystemAlerts::setup(QPointer<SharedAlerts> shared)
{
    NotificationCenter &center = *shared->m_center;
    // Connected before the centre starts. With `shared` as context the connection ends with it, so
    // the raw pointer does not outlive its object.
    QObject::connect(&center, &NotificationCenter::activated, shared,
                     [owner = shared.data()](const QString &payload) { tapped(*owner, payload); });
    return center.start(NotificationIdentity::withIconIn(assetsFolder()));
}

void SystemAlerts::tapped(const SharedAlerts &shared, const QString &payload)
{
    bool isNumber = false;
    // A payload that is no number, or an id without an action, yields an empty Tap and nothing
    // runs.
    const int id = payload.toInt(&isNumber);
    // A copy: the action may show a notification of its channel and so replace itself.
    const Tap tap = isNumber ? shared.m_taps.value(id) : Tap();
    if (tap)
        tap();
}

SharedAlerts::SharedAlerts(std::unique_ptr<NotificationCenter> center, QObject *parent)
    : QObject(parent)
    , m_center(std::move(center))
{
}

SharedAlerts &SharedAlerts::process()
{
    // Turns null when the application object deletes its child, so a later call makes a new one.
    static QPointer<SharedAlerts> shared;
    if (!shared)
        shared = new SharedAlerts(NotificationCenter::platform(), QCoreApplication::instance());
    return *shared;
}

} // namespace tarvolin
