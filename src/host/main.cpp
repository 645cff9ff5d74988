// The tarvolin program: the toolkit's application and its event loop, with the app started in it.
#include "api/detach.h"
#include "app/app_main.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    detach(app::main(), QStringLiteral("app: start"));
    return application.exec();
}
