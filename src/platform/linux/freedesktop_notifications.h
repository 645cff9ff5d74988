// The notification service of the Linux desktop (org.freedesktop.Notifications on the session
// bus). Our ids map to the service's own, so a newer notification of an id replaces the older.
#pragma once

#include "platform/notification_center.h"

#include <QDBusConnection>
#include <QFuture>
#include <QHash>

namespace tarvolin {

class FreedesktopNotifications : public NotificationCenter
{
    Q_OBJECT
public:
    explicit FreedesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus(),
                                      QObject *parent = nullptr);

    QCoro::Task<bool> start(NotificationIdentity identity) override;
    QCoro::Task<> show(Notification notification) override;

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString &action);
    void onNotificationClosed(uint serverId, uint reason);

private:
    QString bodyOf(const QString &text) const;

    QDBusConnection m_bus;
    NotificationIdentity m_identity;
    bool m_marksUp = false;             // the service reads the body as markup
    QHash<int, uint> m_shown;           // our id -> the service's id of what is on screen
    QHash<uint, QString> m_payloads;    // the service's id -> the payload of its notification
    QHash<int, QFuture<void>> m_sending; // our id -> the latest Notify of it, done or running
};

} // namespace tarvolin
