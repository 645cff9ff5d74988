#include "app/app_main.h"

#include "app/app_logging.h"
#include "app/app_objects.h"
#include "app/desktop_settings.h"
#include "app/quit_signals.h"
#include "platform/memory_secure_store.h"
#include "platform/secret_service_store.h"
#include "state/updater.h"
#include "ui/common/open_external.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QSessionManager>

#include <stdexcept>

namespace {

const QString kSecretService = QStringLiteral("org.freedesktop.secrets");

void initialiseToolkit()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw std::logic_error("app: start the app inside a QApplication");
    QApplication::setApplicationName(QStringLiteral("Tarvolin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvolin"));
    QApplication::setApplicationVersion(QStringLiteral(TARVOLIN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tarvolin"));
    Updater::setSiteOpener([](const QUrl &address) { return openExternal(address); });
}

bool secretServiceReachable()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusConnectionInterface *names = bus.interface();
    if (names->isServiceRegistered(kSecretService))
        return true;
    const QDBusReply<QStringList> startable = names->call(QStringLiteral("ListActivatableNames"));
    return startable.isValid() && startable.value().contains(kSecretService);
}

// The desktop's secret service; without one, a store that forgets everything when the app ends.
std::shared_ptr<SecureStore> secureStore()
{
    if (secretServiceReachable())
        return std::make_shared<SecretServiceStore>();
    qCWarning(lcApp) << "no secret service: settings and sign-in last only for this run";
    return std::make_shared<MemorySecureStore>();
}

} // namespace

QCoro::Task<> app::main(Host host)
{
    initialiseToolkit();
    auto *objects = new AppObjects(secureStore(), DesktopSettings::fromDesktop(), qApp);
    objects->setHost(host.channels, host.calls, host.startsMinimized);
    // Widgets must go while the application still runs, and what waits on a timer is stored.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, objects, &AppObjects::finish);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, objects, &QObject::deleteLater);
    // Being told to end, by a signal or by the desktop session, takes the same orderly way out.
    auto *stops = new QuitSignals(qApp);
    QObject::connect(stops, &QuitSignals::received, qApp, &QCoreApplication::quit);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp,
                     [](QSessionManager &) { QCoreApplication::quit(); });
    co_await objects->start();
}
