// The toast queue, the action runner, the confirmation dialog, picture picking and the external
// browser.
#include "ui/common/attempt.h"
#include "ui/common/coalesced_call.h"
#include "ui/common/confirm.h"
#include "ui/common/open_external.h"
#include "ui/common/pick_image.h"
#include "ui/common/snack_bars.h"
#include "ui/common/toast.h"

#include "api/api_error.h"
#include "support/async.h"
#include "support/named_cases.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <memory>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {

// Both parameters are taken by value, so the coroutine's frame keeps its own copy of the code
// across the wait. The error is thrown after a suspension even at 0 ms, because the timer only
// fires once the event loop runs, so callers meet a failure that arrives later rather than at the
// call.
QCoro::Task<> failAfter(std::chrono::milliseconds delay, QString code)
{
    QTimer timer;
    timer.setSingleShot(true);
    // The timer has to be running before it is awaited: QCoro does not suspend on an inactive
    // timer, and the throw would then come at once.
    timer.start(delay);
    co_await timer;
    throw ApiError(400, code);
}

// Finishes without suspending, so it covers the path where the awaited work is already done.
QCoro::Task<> succeed()
{
    co_return;
}

// Polls the event loop until a dialog under the window is visible and gives null if none shows up
// in time, which is why callers assert on the result before using it.
QDialog *openDialog(QWidget *window)
{
    QDialog *found = nullptr;
    waitUntil([&] {
        for (QDialog *dialog : window->findChildren<QDialog *>()) {
            // Visibility matters because a finished dialog may still be a child of the window; the
            // second half of the picture dialog test needs the newly opened one.
            if (dialog->isVisible())
                found = dialog;
        }
        return found != nullptr;
    });
    return found;
}

// Compares the whole text exactly, mnemonic ampersands included, and gives null when no button
// matches.
QPushButton *buttonLabelled(QWidget *parent, const QString &label)
{
    for (QPushButton *button : parent->findChildren<QPushButton *>()) {
        if (button->text() == label)
            return button;
    }
    return nullptr;
}

TEST(Toast, ShowsForFourSecondsAtTheBottom)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    // The toast is asked for on a child widget, yet the bar is looked up on the window: it belongs
    // to the top-level window, not to the screen that asked.
    auto *screen = new QWidget(&window);
    toast(screen, "Saved");
    const SnackBars *bars = SnackBars::find(&window);
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->shownText(), "Saved");
    EXPECT_EQ(bars->shownFor(), 4000ms);
    EXPECT_TRUE(bars->isVisible());
    // QRect's bottom is the last row inside, so in a window 600 high the bar ends at row 583 and
    // rows 584 to 599 leave a 16-pixel margin.
    EXPECT_EQ(bars->geometry().bottom(), window.height() - 17);
    // "Saved" is still on screen, so a toast wrongly accepted without a screen would be counted as
    // waiting.
    toast(nullptr, "Nobody asked");
    EXPECT_EQ(bars->waiting(), 0);
}

TEST(Toast, QueuesBehindTheOneOnScreen)
{
    QWidget window;
    window.show();
    SnackBars &bars = SnackBars::of(&window);
    bars.show("first", 100ms);
    bars.show("second", 100ms);
    EXPECT_EQ(bars.shownText(), "first");
    // The bar on screen is not counted, only those behind it.
    EXPECT_EQ(bars.waiting(), 1);
    ASSERT_TRUE(waitUntil([&] { return bars.shownText() == "second"; }));
    EXPECT_EQ(bars.waiting(), 0);
    ASSERT_TRUE(waitUntil([&] { return bars.shownText().isEmpty(); }));
    EXPECT_FALSE(bars.isVisible());
}

TEST(Attempt, TurnsAFailureIntoAToastAndFalse)
{
    QWidget window;
    window.show();
    auto *screen = new QWidget(&window);
    EXPECT_TRUE(runTask(attempt(screen, succeed())));
    EXPECT_FALSE(runTask(attempt(screen, failAfter(0ms, "voice_full"))));
    // The bars are created with the first toast, so finding them at all shows that the failure was
    // reported.
    ASSERT_NE(SnackBars::find(&window), nullptr);
    EXPECT_EQ(SnackBars::find(&window)->shownText(), "The channel is full.");
}

TEST(Attempt, ShowsNothingWhenTheScreenClosedMeanwhile)
{
    QWidget window;
    window.show();
    auto *screen = new QWidget(&window);
    // The task starts running at the call and is suspended in its 20 ms wait when the screen is
    // deleted. The window stays alive, so the test can still ask it whether a toast was made.
    auto running = attempt(screen, failAfter(20ms, "voice_full"));
    delete screen;
    EXPECT_FALSE(runTask(std::move(running)));
    EXPECT_EQ(SnackBars::find(&window), nullptr);
}

struct ConfirmCase
{
    const char *name;
    // Acts on the open dialog in the user's place.
    std::function<void(QDialog *)> answer;
    bool expected;
};

// Return is expected to refuse, so a stray key press cannot confirm a deletion. The last row
// deletes the dialog without accepting or rejecting it, and the waiting task must still finish,
// with false.
const ConfirmCase kAnswers[] = {
    {"confirm_button", [](QDialog *d) { buttonLabelled(d, "Delete")->click(); }, true},
    {"cancel_button", [](QDialog *d) { buttonLabelled(d, "Cancel")->click(); }, false},
    {"escape", [](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
    {"enter_takes_cancel", [](QDialog *d) { QTest::keyClick(d, Qt::Key_Return); }, false},
    {"window_destroyed", [](QDialog *d) { delete d; }, false},
};

class Confirm : public testing::TestWithParam<ConfirmCase> {};

TEST_P(Confirm, IsTrueOnlyForTheConfirmingButton)
{
    QWidget window;
    window.show();
    // The task is held unfinished while the dialog is found and answered; its result is collected
    // at the end.
    auto asked = confirm(&window, "Delete server?", "It cannot be undone.", "Delete");
    QDialog *dialog = openDialog(&window);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(buttonLabelled(dialog, "Cancel"), nullptr);
    GetParam().answer(dialog);
    EXPECT_EQ(runTask(std::move(asked)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Helpers, Confirm, testing::ValuesIn(kAnswers), CaseName());

class PickImage : public testing::Test
{
protected:
    // The file is named after its size, so two sizes in one test do not overwrite each other. Its
    // bytes are only filler, enough for tests that look at the length.
    QString fileOf(qint64 size)
    {
        const QString path = m_dir.filePath(QString::number(size));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.resize(size);
        return path;
    }

    QTemporaryDir m_dir;
    QWidget m_window;
};

TEST_F(PickImage, TakesUpToTheLimitAndRefusesOneByteMore)
{
    m_window.show();
    const auto atLimit = readPickedImage(&m_window, fileOf(kImageLimitBytes));
    ASSERT_TRUE(atLimit.has_value());
    EXPECT_EQ(atLimit->size(), kImageLimitBytes);
    // Checked before the oversized file is tried, since that refusal creates the bars.
    EXPECT_EQ(SnackBars::find(&m_window), nullptr);

    EXPECT_EQ(readPickedImage(&m_window, fileOf(kImageLimitBytes + 1)), std::nullopt);
    ASSERT_NE(SnackBars::find(&m_window), nullptr);
    EXPECT_EQ(SnackBars::find(&m_window)->shownText(),
              "A picture: PNG, JPEG, GIF or WebP, up to 8 MB and 4096 pixels a side.");
    EXPECT_EQ(readPickedImage(&m_window, m_dir.filePath("missing")), std::nullopt);
}

TEST_F(PickImage, ReadsTheFileChosenInTheDialog)
{
    m_window.show();
    const QString path = fileOf(10);
    auto picking = pickImage(&m_window);
    auto *dialog = qobject_cast<QFileDialog *>(openDialog(&m_window));
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(path);
    // QFileDialog's accept is protected, so it is invoked by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
    const auto picked = runTask(std::move(picking));
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->size(), 10);

    auto cancelled = pickImage(&m_window);
    dialog = qobject_cast<QFileDialog *>(openDialog(&m_window));
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    EXPECT_EQ(runTask(std::move(cancelled)), std::nullopt);
}

TEST(CoalescedCall, RunsOnceOnTheNextTurnHoweverOftenAsked)
{
    QObject owner;
    int runs = 0;
    CoalescedCall call(&owner, [&] { ++runs; });
    call.schedule();
    call.schedule();
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(waitUntil([&] { return runs == 1; }));
    call.schedule();
    ASSERT_TRUE(waitUntil([&] { return runs == 2; }));
    // Runs what is still pending, so a surplus call left by the scheduling would be counted before
    // the last check.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 2);
}

TEST(CoalescedCall, NeverRunsOnceItsOwnerIsGone)
{
    // Declared outside the block because the counter must outlive the owner and the call whose
    // function refers to it.
    int runs = 0;
    {
        QObject owner;
        CoalescedCall call(&owner, [&] { ++runs; });
        call.schedule();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}

TEST(OpenExternal, OnlyHttpsAddressesGoOut)
{
    EXPECT_TRUE(isOpenable(QUrl("https://discord.example/oauth2/authorize?state=1")));
    EXPECT_FALSE(isOpenable(QUrl("http://discord.example/")));
    EXPECT_FALSE(isOpenable(QUrl("file:///etc/passwd")));
    EXPECT_FALSE(isOpenable(QUrl("javascript:alert(1)")));
    // The right scheme is not enough: the address must name a host too.
    EXPECT_FALSE(isOpenable(QUrl("https:///no-host")));
    EXPECT_FALSE(isOpenable(QUrl()));
    EXPECT_FALSE(openExternal(QUrl("file:///bin/sh")));
}

// Plain http goes out only to this machine, and only while the client talks to this machine.
TEST(OpenExternal, LoopbackHttpOnlyForALoopbackServer)
{
    struct Case
    {
        const char *address;
        const char *server;
        bool openable;
    };
    // The two loopback names need not match, as the localhost row shows. A private network address
    // is refused over http even when it is the server itself, while https passes whatever the
    // server.
    const Case cases[] = {
        {"http://127.0.0.1:4100/dev/discord/st", "http://127.0.0.1:4100", true},
        {"http://localhost:4100/dev/discord/st", "http://127.0.0.1:4100", true},
        {"http://[::1]:4100/dev/discord/st", "http://[::1]:4100", true},
        {"http://127.0.0.1:4100/dev/discord/st", "https://tarvolin.example", false},
        {"http://127.0.0.1:4100/dev/discord/st", "http://10.0.0.5:4100", false},
        {"http://127.0.0.1:4100/dev/discord/st", "", false},
        {"http://discord.example/", "http://127.0.0.1:4100", false},
        {"http://10.0.0.5/", "http://10.0.0.5", false},
        {"file:///etc/passwd", "http://127.0.0.1:4100", false},
        {"https://discord.example/", "https://tarvolin.example", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.address) + " from " + c.server);
        EXPECT_EQ(isOpenable(QUrl(c.address), QUrl(c.server)), c.openable);
    }
}

} // namespace

} // namespace tarvolin
