// The operating system's notification centre as the alerts see it: set up once, shows a
// notification under an id of ours, and says when the user clicked one.
#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>

namespace tarvolin {

// How the program introduces itself to the notification centre. The desktop of Linux uses the
// name and the icon; the user model id and the activation id are what Windows registers.
struct NotificationIdentity
{
    QString applicationName = QStringLiteral("Tarvolin");
    QString userModelId = QStringLiteral("Tarvolin.Desktop");
    QString activationId = QStringLiteral("28c7aeac-2c5d-4d0d-9f1a-88d4d972b10c");
    QString iconPath;   // full path of the program icon; empty when the file is missing

    // The identity with the program's icon, "app/icon.png" of the `assets` folder, when it exists.
    static NotificationIdentity withIconIn(const QString &assets);
};

struct Notification
{
    int id = 0;        // one notification per id: a newer one replaces the one shown
    QString title;
    QString text;      // plain text, shown as given
    QString payload;   // handed back by activated() when the user clicks the notification
};

class NotificationCenter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // True once the centre can show notifications, false when this desktop has none. Throws
    // when the centre is there but failed.
    virtual QCoro::Task<bool> start(NotificationIdentity identity) = 0;
    // Shows `notification` without a sound of its own (the caller plays one), in place of the
    // one shown under its id. Throws when the centre refuses or cannot be reached.
    virtual QCoro::Task<> show(Notification notification) = 0;

    // The notification centre of this system.
    static std::unique_ptr<NotificationCenter> platform();

Q_SIGNALS:
    // The user clicked a notification that this object showed.
    void activated(const QString &payload);
};

} // namespace tarvolin
