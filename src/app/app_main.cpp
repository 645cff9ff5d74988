#include "app/app_main.h"

#include "app/app_objects.h"
#include "app/controls_report.h"
#include "app/desktop_settings.h"
#include "app/quit_signals.h"
#include "platform/secure_store.h"
#include "state/updates/updater.h"
#include "ui/common/open_external.h"

#include <QApplication>
#include <QSessionManager>

#include <stdexcept>

namespace tarvolin {

namespace {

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

} // namespace

QCoro::Task<> app::main(Host host)
{
    initialiseToolkit();
    auto *objects = new AppObjects(SecureStore::platform(), DesktopSettings::fromDesktop(), qApp);
    objects->setHost(host.channels, host.calls, host.startsMinimized);
    // Widgets must go while the application still runs, and what waits on a timer is stored.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, objects, &AppObjects::finish);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, objects, &QObject::deleteLater);
    // Being told to end, by a signal or by the desktop session, takes the same orderly way out.
    auto *stops = new QuitSignals(qApp);
    QObject::connect(stops, &QuitSignals::received, qApp, &QCoreApplication::quit);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp,
                     [](QSessionManager &) { QCoreApplication::quit(); });
    // End-to-end runs find the controls by name in this list.
    if (const QString controls = qEnvironmentVariable("TARVOLIN_CONTROLS"); !controls.isEmpty())
        new ControlsReport(controls, qApp);
    co_await objects->start();
}

} // namespace tarvolin
