// The toolkit's text floor: a bare window that shows one label in the app font, its files
// registered as the app registers them, from the process start to its first painted frame. Text
// pays for the font configuration and the first font engine, which a bare window never needs.
#include "first_paint_exit.h"

#include "app/first_window.h"
#include "design_system/tokens.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

using namespace tarvolin;

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    FirstPaintExit exit;
    const QDir fonts(QStringLiteral(TARVOLIN_FONTS));
    for (const QString &file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(file));
    QWidget window;
    window.resize(firstWindowSize);
    auto *label = new QLabel(QStringLiteral("Tarvolin"), &window);
    QFont font(QString::fromLatin1(tokens::fontFamily));
    font.setPixelSize(tokens::bodyMedium.size);
    label->setFont(font);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(label, 0, Qt::AlignCenter);
    window.show();
    return application.exec();
}
