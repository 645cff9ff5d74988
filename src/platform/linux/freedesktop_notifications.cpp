#include "platform/linux/freedesktop_notifications.h"

#include "platform/platform_logging.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QPointer>
#include <QPromise>
#include <QUrl>
#include <QVariantMap>

#include <QCoroFuture>
#include <QCoroDBus>

#include <stdexcept>
#include <utility>

namespace tarvolin {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kClickAction = QStringLiteral("default");

QDBusMessage callOf(const QString &method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

// The answer to `message`, error answers included; touches no object after its wait. The
// answer is taken as it comes, ahead of the service's signals that follow it.
QCoro::Task<QDBusMessage> send(QDBusConnection bus, QDBusMessage message)
{
    const QDBusPendingCall call = bus.asyncCall(message);
    co_return co_await call;
}

std::runtime_error failureOf(const QString &method, const QDBusError &error)
{
    return std::runtime_error(QStringLiteral("%1: %2: %3")
                                  .arg(method, error.name(), error.message())
                                  .toStdString());
}

}  // namespace

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, QObject *parent)
    : NotificationCenter(parent)
    , m_bus(std::move(bus))
{
}

QCoro::Task<bool> FreedesktopNotifications::start(NotificationIdentity identity)
{
    if (!m_bus.isConnected()) {
        qCInfo(lcAlerts) << "not connected to the bus; no desktop notifications";
        co_return false;
    }
    QPointer self(this);
    const QDBusReply<QStringList> capabilities =
        co_await send(m_bus, callOf(QStringLiteral("GetCapabilities")));
    if (!self)
        co_return false;
    if (!capabilities.isValid()) {
        if (capabilities.error().type() != QDBusError::ServiceUnknown)
            throw failureOf(QStringLiteral("GetCapabilities"), capabilities.error());
        qCInfo(lcAlerts) << "no notification service; no desktop notifications";
        co_return false;
    }
    m_identity = std::move(identity);
    m_marksUp = capabilities.value().contains(QStringLiteral("body-markup"));
    // Naming the service makes the bus deliver only the signals of its owner, not of any peer.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
    co_return true;
}

QCoro::Task<> FreedesktopNotifications::show(Notification notification)
{
    QPointer self(this);
    // Until the service has answered an earlier Notify of this id, its number is unknown and a
    // newer one could not replace it: wait for that answer first. `sent` finishes when this call
    // ends, however it ends.
    QPromise<void> sent;
    sent.start();
    const QFuture<void> earlier = std::exchange(m_sending[notification.id], sent.future());
    co_await earlier;
    if (!self)
        co_return;

    QDBusMessage call = callOf(QStringLiteral("Notify"));
    const QString icon = m_identity.iconPath.isEmpty() ? QString()
                                                       : QUrl::fromLocalFile(m_identity.iconPath).toString();
    const QVariantMap hints{{QStringLiteral("suppress-sound"), true}};
    call << m_identity.applicationName << m_shown.value(notification.id) << icon << notification.title
         << bodyOf(notification.text) << QStringList{kClickAction, QString()} << hints << -1;
    const QDBusReply<uint> answer = co_await send(m_bus, call);
    if (!self)
        co_return;
    if (!answer.isValid())
        throw failureOf(QStringLiteral("Notify"), answer.error());
    m_shown.insert(notification.id, answer.value());
    m_payloads.insert(answer.value(), notification.payload);
}

// Services that read markup would take a "<" or "&" of a message for a tag of theirs.
QString FreedesktopNotifications::bodyOf(const QString &text) const
{
    return m_marksUp ? text.toHtmlEscaped() : text;
}

void FreedesktopNotifications::onActionInvoked(uint serverId, const QString &action)
{
    // The service signals the clicks of every program's notifications; ours are those we keep.
    const auto payload = m_payloads.constFind(serverId);
    if (action == kClickAction && payload != m_payloads.cend())
        Q_EMIT activated(*payload);
}

void FreedesktopNotifications::onNotificationClosed(uint serverId, uint /*reason*/)
{
    m_payloads.remove(serverId);
    m_shown.removeIf([serverId](const auto &shown) { return shown.value() == serverId; });
}

std::unique_ptr<NotificationCenter> NotificationCenter::platform()
{
    return std::make_unique<FreedesktopNotifications>();
}

} // namespace tarvolin
