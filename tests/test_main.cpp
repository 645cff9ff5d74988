// Runs the tests inside a Qt application, so that sockets, timers and coroutines have an event loop.
#include "platform/sound_server_quiet.h"
#include "support/fake_problems.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

using namespace tarvolin;

#ifdef TARVOLIN_GUI_TESTS
#include "design_system/fonts.h"
#include "support/label_format_watch.h"

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWidget>
using TestApplication = QApplication;

namespace {

// The pointer stays wherever a test left it, and a later test's window may open under it, with a
// row or button hovered before the test moves at all: each test starts with it off every window
// and with no button held (a press a test never released makes every later move a drag).
class PointerPark : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override
    {
        QCursor::setPos(QPoint(-100, -100));
        const Qt::MouseButtons held = QGuiApplication::mouseButtons();
        if (held == Qt::NoButton)
            return;
        QWidget spare;
        spare.resize(8, 8);
        spare.show();
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            if (held & button)
                QTest::mouseRelease(&spare, button);
        }
    }
};

} // namespace
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // A fake backend used wrongly fails the test that used it.
    setFakeProblemHandler([](const QString &problem) {
        ADD_FAILURE() << "fake backend: " << problem.toStdString();
    });
#ifdef TARVOLIN_GUI_TESTS
    // Screens are tested off screen, also when the build lists the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApplication app(argc, argv);
#ifdef TARVOLIN_GUI_TESTS
    // As in the program, the app's fonts are there before any text is laid out. A test that
    // registered them later on a start-up thread would leave this thread's font cache holding
    // what an earlier test's text fell back to.
    loadAppFonts();
    LabelFormatWatch labels;
    app.installEventFilter(&labels);
    testing::UnitTest::GetInstance()->listeners().Append(new PointerPark);   // gtest owns it
#endif
    const int failed = RUN_ALL_TESTS();
    settleEventLoop();
    letSoundServerRepliesArrive();
    return failed;
}
