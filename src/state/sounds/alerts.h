// Desktop notifications of new messages while the app is not in front: one per channel, each
// with an action that runs when the user clicks it. Every SystemAlerts of a process shares one
// notification centre, set up at the first notification.
#pragma once

#include "platform/notification_center.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tarvolin {

class SharedAlerts;

class SystemAlerts
{
public:
    using Tap = std::function<void()>;

    // Shares the values of the process.
    SystemAlerts();
    // Shares `shared`, which outlives the notifications it shows.
    explicit SystemAlerts(SharedAlerts &shared);

    // Starts showing a notification and returns at once; a newer one of `channelId` replaces
    // it. Failures are logged, never thrown.
    void show(QString title, QString text, Tap onTap, QString channelId) const;
    // Whether notifications may be shown; the desktop asks no permission.
    QCoro::Task<bool> allowed() const;

private:
    static QCoro::Task<> present(QPointer<SharedAlerts> shared, QString title, QString text, Tap onTap,
                                 QString channelId);
    static QCoro::Task<bool> setup(QPointer<SharedAlerts> shared);
    static void tapped(const SharedAlerts &shared, const QString &payload);

    QPointer<SharedAlerts> m_shared;
};

// What every SystemAlerts of a process shares: the notification centre, the click action of
// each notification id and the outcome of the one set-up.
class SharedAlerts : public QObject
{
public:
    explicit SharedAlerts(std::unique_ptr<NotificationCenter> center, QObject *parent = nullptr);

    // The values of this process, made at first use; they go with the application object.
    static SharedAlerts &process();

private:
    friend class SystemAlerts;

    const std::unique_ptr<NotificationCenter> m_center;
    QHash<int, SystemAlerts::Tap> m_taps;
    std::optional<QFuture<bool>> m_ready;
};

} // namespace tarvolin
