// The unsaved-changes kit: the order in which pending values are saved, what a failure leaves
// pending, a value edited while its saver runs, reset, and the guard's refusal with the bar's
// warning.
#include "api/api_error.h"
#include "design_system/motion.h"
#include "state/latch.h"
#include "ui/common/snack_bars.h"
#include "ui/settings/draft_page.h"
#include "ui/settings/drafts.h"
#include "ui/settings/save_bar.h"
#include "ui/settings/unsaved_guard.h"
#include "ui/settings/worded.h"

#include "support/async.h"
#include "support/named_cases.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <memory>

namespace tarvolin {

namespace {

// A page of plain controls whose savers write into one log; a key named in `failing` fails.
class DraftsTest : public testing::Test
{
protected:
    DraftsTest()
    {
        window.resize(800, 600);
        guard = new UnsavedGuard(&window);
        // The content is a bare label. Tests report changes from it, as a control inside a real
        // page would.
        page = new DraftPage([](QWidget *parent) {
                                 auto *content = new QLabel(QStringLiteral("content"), parent);
                                 content->setTextFormat(Qt::PlainText);
                                 return content;
                             },
                             [](std::exception_ptr) { return QStringLiteral("Explained."); }, &window);
        page->setGeometry(window.rect());
        window.show();
    }

    // Reports `value` for `key` against the stored value `stored`.
    void report(const QString &key, int value, int stored = 0)
    {
        // The saver reads latches, failing and worded when it runs, not when it is reported, so a
        // test can set or clear them between report() and save().
        Drafts::change<int>(page->content(), key, value,
                            [this, key](int saved) -> QCoro::Task<> {
                                if (latches.contains(key))
                                    co_await latches.value(key)->wait();
                                // Both throws come before the log line, so log holds just the
                                // values that were saved, in the order they were saved.
                                if (failing.contains(key))
                                    throw ApiError(400, QStringLiteral("bad_request"));
                                // Carries its own sentence to the bar, where an ApiError is worded
                                // by the page's explain function.
                                if (worded.contains(key))
                                    throw Worded(QStringLiteral("The host said no."));
                                log.append(QStringLiteral("%1=%2").arg(key).arg(saved));
                            },
                            stored);
    }

    Drafts &drafts() { return page->drafts(); }
    SaveBar &bar() { return *page->saveBar(); }

    QWidget window;
    UnsavedGuard *guard;
    DraftPage *page;
    QStringList log;
    QStringList failing;
    QStringList worded;
    // A saver whose key is here waits until the latch opens. The latches belong to the tests.
    QHash<QString, Latch *> latches;
};

struct OrderCase
{
    const char *name;
    // Each step: key and value; the stored value of every key is 0.
    std::vector<std::pair<const char *, int>> steps;
    QStringList saved;
};

// In the first case a is pending from its first report, so it stays ahead of b and saves its last
// value, 3. In the second the report of 0 equals the stored value and drops a; its next report, 4,
// puts it behind b. In the last nothing is left to save.
const OrderCase kOrders[] = {
    {"first_report_keeps_its_place", {{"a", 1}, {"b", 2}, {"a", 3}}, {"a=3", "b=2"}},
    {"back_to_stored_then_again_goes_last", {{"a", 1}, {"a", 0}, {"b", 2}, {"a", 4}}, {"b=2", "a=4"}},
    {"back_to_stored_saves_nothing", {{"a", 1}, {"a", 0}}, {}},
};

class DraftsOrder : public DraftsTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(DraftsOrder, SavesKeysInTheOrderTheyFirstBecamePending)
{
    for (const auto &[key, value] : GetParam().steps)
        report(QString::fromLatin1(key), value);
    EXPECT_EQ(drafts().dirty(), !GetParam().saved.isEmpty());
    EXPECT_EQ(bar().isHidden(), GetParam().saved.isEmpty());
    // With no pending keys this must finish as well, with the log left empty.
    runTask(page->save());
    EXPECT_EQ(log, GetParam().saved);
    EXPECT_FALSE(drafts().dirty());
    EXPECT_TRUE(bar().isHidden());
}

INSTANTIATE_TEST_SUITE_P(Kit, DraftsOrder, testing::ValuesIn(kOrders), CaseName());

TEST_F(DraftsTest, AFailureKeepsTheFailedAndLaterKeysAndWordsTheBar)
{
    report("a", 1);
    report("b", 2);
    report("c", 3);
    failing = {"b"};
    // Saving goes key by key: a is stored, b throws, and c is not tried.
    runTask(page->save());
    EXPECT_EQ(log, QStringList{"a=1"});
    EXPECT_EQ(drafts().keys(), (QList<QString>{"b", "c"}));
    EXPECT_EQ(page->error(), QStringLiteral("Explained."));
    // The explained sentence is set into a longer one, so its first letter becomes small.
    EXPECT_EQ(bar().text(), QStringLiteral("Could not save: explained. Your changes are still here."));
    EXPECT_EQ(bar().saveButton()->text(), QStringLiteral("Try again"));

    // The retry starts from the failed key; the saved one is not saved again.
    failing.clear();
    runTask(page->save());
    EXPECT_EQ(log, (QStringList{"a=1", "b=2", "c=3"}));
    EXPECT_TRUE(bar().isHidden());
}

TEST_F(DraftsTest, AWordedFailureShowsItsOwnSentence)
{
    report("a", 1);
    worded = {"a"};
    runTask(page->save());
    EXPECT_EQ(bar().text(), QStringLiteral("Could not save: the host said no. Your changes are still here."));
}

TEST_F(DraftsTest, AValueEditedWhileItsSaverRunsStaysPending)
{
    // Keeps the saver of a in the middle of its run, so that the test can edit the value
    // meanwhile.
    Latch held;
    latches.insert("a", &held);
    report("a", 1);
    report("b", 2);
    bool done = false;
    // Saving is started without waiting for it, unlike runTask(). A QCoro task runs at once up to
    // its first suspension, here the latch, before the next line is reached.
    auto saving = [&]() -> QCoro::Task<> { co_await page->save(); done = true; };
    [[maybe_unused]] auto running = saving();
    report("a", 5);   // while the saver of 1 waits
    // The running saver already has its latch; clearing the table lets the later save of 5 go
    // through without waiting.
    latches.clear();
    held.open();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(log, (QStringList{"a=1", "b=2"}));
    // The saver stored 1 while the value had become 5, so its success must not clear the key. b,
    // saved after it, is gone.
    EXPECT_EQ(drafts().keys(), QList<QString>{"a"});
    EXPECT_EQ(drafts().of("a", 0).toInt(), 5);
    runTask(page->save());
    EXPECT_EQ(log.last(), QStringLiteral("a=5"));
}

TEST_F(DraftsTest, ResetAfterAFailureHidesTheBarAndForgetsEverything)
{
    report("a", 1);
    failing = {"a"};
    runTask(page->save());
    ASSERT_FALSE(bar().isHidden());
    QTest::mouseClick(bar().resetButton(), Qt::LeftButton);
    EXPECT_TRUE(bar().isHidden());
    EXPECT_FALSE(drafts().dirty());
    EXPECT_FALSE(page->error());
    // With nothing pending, shown() falls back to the stored value it is given.
    EXPECT_EQ(Drafts::shown(page->content(), "a", 0), 0);
}

TEST_F(DraftsTest, TheGuardRefusesWhileABarIsShownAndTheBarWarns)
{
    EXPECT_FALSE(UnsavedGuard::blocks(page->content()));
    report("a", 1);
    EXPECT_EQ(guard->holds(), 1);
    // Asking is not without effect: the refusal itself turns the bar to its warning, as the next
    // lines check.
    EXPECT_TRUE(UnsavedGuard::blocks(page->content()));
    EXPECT_TRUE(bar().isWarning());
    EXPECT_EQ(bar().text(), QStringLiteral("Save or reset your changes first"));
    // Going back to the stored value hides the bar and releases its hold, with no save or reset.
    report("a", 0);
    EXPECT_EQ(guard->holds(), 0);
    EXPECT_TRUE(guard->mayLeave());
}

TEST_F(DraftsTest, TwoBarsHoldTheGuardUntilBothAreGone)
{
    auto *second = new DraftPage([](QWidget *parent) { return new QWidget(parent); },
                                 [](std::exception_ptr) { return QString(); }, &window);
    report("a", 1);
    Drafts::change<int>(second->content(), "x", 1, [](int) -> QCoro::Task<> { co_return; }, 0);
    // Each page with pending changes holds the guard once, so one hold can go while the other
    // still blocks.
    EXPECT_EQ(guard->holds(), 2);
    report("a", 0);
    EXPECT_FALSE(guard->mayLeave());
    // A page deleted with changes still pending has to release its hold, or the guard would refuse
    // for good.
    delete second;
    EXPECT_TRUE(guard->mayLeave());
}

TEST_F(DraftsTest, TheWarningShakesUnlessMotionIsReduced)
{
    report("a", 1);
    // The setting is global to the process, so it is turned off again below for this test's second
    // half and for later tests.
    motion::setReduced(true);
    guard->mayLeave();
    EXPECT_TRUE(bar().isWarning());
    // The animation is a child of the bar and is not created while motion is reduced; the warning
    // text still shows.
    EXPECT_EQ(bar().findChild<QVariantAnimation *>(), nullptr);
    motion::setReduced(false);
    guard->mayLeave();
    ASSERT_NE(bar().findChild<QVariantAnimation *>(), nullptr);
    EXPECT_EQ(bar().findChild<QVariantAnimation *>()->state(), QAbstractAnimation::Running);
}

TEST(SaveBarShake, SwingsThreeTimesAndComesToRest)
{
    EXPECT_DOUBLE_EQ(SaveBar::shakeOffset(0), 0);
    EXPECT_NEAR(SaveBar::shakeOffset(1), 0, 1e-9);
    // Three swings over 0 to 1 take 1/3 each, and a swing peaks after a quarter of its length, at
    // 1/12. The height of 6 fades in step with time, so there it is 6 × 11/12 = 5.5.
    EXPECT_NEAR(SaveBar::shakeOffset(1.0 / 12), 6 * (1 - 1.0 / 12), 1e-9);   // the first swing's peak
}

TEST(DraftsOutsideAPage, StoreAtOnceAndShowAFailureForFourSeconds)
{
    QWidget window;
    window.show();
    QStringList log;
    // No DraftPage surrounds this widget, so there is no bar to wait for and the saver runs
    // without a call to save().
    Drafts::change<int>(&window, "a", 1, [&log](int value) -> QCoro::Task<> {
        log.append(QString::number(value));
        co_return;
    }, 0);
    EXPECT_TRUE(waitUntil([&] { return log == QStringList{"1"}; }));
    Drafts::change<int>(&window, "a", 2, [](int) -> QCoro::Task<> {
        throw ApiError(400, QStringLiteral("bad_request"));
        // Not reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself and not arrive through the task.
        co_return;
    }, 0);
    ASSERT_TRUE(waitUntil([&] { return SnackBars::find(&window) && !SnackBars::find(&window)->shownText().isEmpty(); }));
    EXPECT_EQ(SnackBars::find(&window)->shownFor(), std::chrono::milliseconds(4000));
}

} // namespace

} // namespace tarvolin
