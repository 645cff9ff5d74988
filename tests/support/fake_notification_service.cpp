/*
 * Acts as the desktop notification service on a given D-Bus connection by exporting this object's
 * slots and signals. Once start() has succeeded, Notify() records calls and hands out ids, while
 * click() and dismiss() emit the signals that a client waits for.
 */
#include "support/fake_notification_service.h"

namespace tarvolin {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

constexpr uint kDismissed = 2;

}  // namespace

FakeNotificationService::FakeNotificationService(QDBusConnection bus)
    : m_bus(std::move(bus))
{
}

FakeNotificationService::~FakeNotificationService()
{
    if (m_started)
        m_bus.unregisterService(kService);
    // Done even when start() failed, since the object may have been registered before the name was
    // refused.
    m_bus.unregisterObject(kPath);
}

bool FakeNotificationService::start()
{
    const auto exports = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals;
    // The object goes up before the name, so a client that sees the name appear can call it at
    // once.
    if (!m_bus.isConnected() || !m_bus.registerObject(kPath, this, exports))
        return false;
    m_started = m_bus.registerService(kService);
    return m_started;
}

void FakeNotificationService::click(uint id, const QString &action)
{
    Q_EMIT ActionInvoked(id, action);
}

void FakeNotificationService::dismiss(uint id)
{
    // Removed first, so a later Notify() that replaces this id gets a new one.
    onScreen.remove(id);
    Q_EMIT NotificationClosed(id, kDismissed);
}

uint FakeNotificationService::Notify(const QString &appName, uint replacesId, const QString &appIcon,
                                     const QString &summary, const QString &body, const QStringList &actions,
                                     const QVariantMap &hints, int expireTimeout)
{
    if (!notifyError.isEmpty()) {
        // The error goes out in place of the return value, and the refused call is not recorded.
        sendErrorReply(notifyError, QStringLiteral("refused"));
        return 0;
    }
    // The first call, replacing 0, gets 1; replacing 1 while it is on screen keeps 1, and after
    // dismiss(1) gives 2. Ids start at 1, so 0 never matches.
    const uint id = onScreen.contains(replacesId) ? replacesId : ++m_lastId;
    onScreen.insert(id);
    shown.append({appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout, id});
    return id;
}

QStringList FakeNotificationService::GetCapabilities()
{
    // Counted before the error check, so refused calls count too.
    ++capabilityAsks;
    if (!capabilitiesError.isEmpty())
        sendErrorReply(capabilitiesError, QStringLiteral("refused"));
    return capabilities;
}

// Qt D-Bus sends the reference parameters as further output values after the returned name.
QString FakeNotificationService::GetServerInformation(QString &vendor, QString &version, QString &specVersion)
{
    ++informationAsks;
    vendor = QStringLiteral("Tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake");
}

} // namespace tarvolin
