// A desktop notification service for tests: records what it is asked to show, answers with
// errors when told to, and plays the user's clicks.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

namespace tarvolin {

class FakeNotificationService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One Notify call as it arrived, with the id it was answered.
    struct Shown
    {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
        uint id = 0;
    };

    // Serves on `bus`, a connection of its own that outlives it.
    explicit FakeNotificationService(QDBusConnection bus);
    ~FakeNotificationService() override;

    // Takes the service's name on the bus; false when there is no bus or another owner has it.
    bool start();
    // What the user's click on notification `id` makes the service signal.
    void click(uint id, const QString &action = QStringLiteral("default"));
    // The user closes notification `id`.
    void dismiss(uint id);

    QList<Shown> shown;       // every Notify, in order
    QSet<uint> onScreen;      // ids shown and not closed
    int capabilityAsks = 0;
    int informationAsks = 0;
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body"),
                             QStringLiteral("body-markup")};
    // When set, the D-Bus error that these methods answer with.
    QString notifyError;
    QString capabilitiesError;

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    QStringList GetCapabilities();
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    bool m_started = false;
    uint m_lastId = 0;
};

} // namespace tarvolin
