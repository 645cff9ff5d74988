// The host program's start, ending once the app's first frame is painted. It reaches the app
// library only as the host does, through its entry.
#include "first_paint_exit.h"

#include "api/detach.h"
#include "app/app_main.h"

#include <QApplication>

using namespace tarvolin;

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    FirstPaintExit exit;
    detach(app::main(), QStringLiteral("app: start"));
    return application.exec();
}
