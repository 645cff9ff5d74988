// The yardstick of the first frame: a bare window of the toolkit at the app's first size, from the
// process start to its first painted frame.
#include "first_paint_exit.h"

#include "app/first_window.h"

#include <QApplication>
#include <QWidget>

using namespace tarvolin;

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    FirstPaintExit exit;
    QWidget window;
    window.resize(firstWindowSize);
    window.show();
    return application.exec();
}
