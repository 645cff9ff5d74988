// The tarvolin program: one copy per executable path, the host's channels, and the app started
// in the toolkit's application.
#include "api/detach.h"
#include "app/app_main.h"
#include "channels/messenger.h"
#include "host/linux/linux_host.h"
#include "host/linux/local_single_instance.h"
#include "host/services/host_start.h"
#include "platform/sound_server_quiet.h"

#include <QApplication>
#include <QStandardPaths>
#include <QWidget>

using namespace tarvolin;

namespace {

// The app's main window: the one shown top-level window that is no dialog.
void bringForward()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->windowType() != Qt::Window || !window->isVisible())
            continue;
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->show();
        window->raise();
        window->activateWindow();
        return;
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Made first so that it outlives the app's objects, which go with the application.
    Messenger messenger;
    Messenger appCalls;
    QApplication application(argc, argv);
    const QString imagePath = QCoreApplication::applicationFilePath();
    host::LocalSingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                                           imagePath);
    if (instance.activateRunningInstance())
        return 0;
    QObject::connect(&instance, &host::LocalSingleInstance::activationAsked, &application, &bringForward);
    const host::LinuxHost services(messenger, appCalls, imagePath.toStdString());
    std::vector<std::string> arguments;
    for (const QString &argument : QCoreApplication::arguments())
        arguments.push_back(argument.toStdString());
    detach(app::main({.channels = &messenger, .calls = &appCalls, .startsMinimized = host::startsMinimized(arguments)}),
           QStringLiteral("app: start"));
    const int code = application.exec();
    letSoundServerRepliesArrive();
    return code;
}
