// The popup list and its cards: three at most, one per channel, each gone after its lifetime
// unless the pointer rests on it; and the floating card's entrance and bounds.
#include "design_system/motion.h"
#include "ui/alerts/floating_card.h"
#include "ui/alerts/message_popup_stack.h"
#include "ui/alerts/message_popups.h"

#include "support/wait_until.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {

// A popup with just a channel, an author and a text. The other fields stay empty, and a test that
// needs a place or a tap sets it afterwards.
MessagePopup popupOf(const char *channel, const char *text = "hi")
{
    return {QString::fromLatin1(channel), QStringLiteral("Two"), QString::fromLatin1(text),
            std::nullopt, std::nullopt, {}};
}

// The channel ids in the order of the list, newest first, so one comparison checks both which
// popups are there and their order.
QStringList channelsOf(const MessagePopups &popups)
{
    QStringList channels;
    for (const PopupRef &popup : popups.popups())
        channels << popup->channelId;
    return channels;
}

TEST(MessagePopups, AFourthChannelPushesOutTheOldestAtOnce)
{
    MessagePopups popups;
    int told = 0;
    QObject::connect(&popups, &MessagePopups::changed, [&] { ++told; });
    for (const char *channel : {"1", "2", "3", "4"})
        popups.add(popupOf(channel));
    EXPECT_EQ(channelsOf(popups), (QStringList{"4", "3", "2"}));
    // One signal for each add: the fourth also drops channel 1, but that is not announced
    // separately.
    EXPECT_EQ(told, 4);
}

TEST(MessagePopups, ANewerMessageOfAChannelReplacesItsPopupWithAFullLifetime)
{
    MessagePopups popups;
    popups.add(popupOf("1", "first"));
    popups.add(popupOf("2"));
    // The list is 2, 1 at this point, so the last one is channel 1's first popup. The reference is
    // kept to ask about it after it has been replaced.
    const PopupRef first = popups.popups().last();
    popups.add(popupOf("1", "second"));
    EXPECT_EQ(channelsOf(popups), (QStringList{"1", "2"}));
    EXPECT_EQ(popups.popups().first()->text, u"second");
    // A popup that is no longer in the list has no time left to report.
    EXPECT_FALSE(popups.timeLeft(first));
    // No lifetime was given to this list, so the default one applies, and right after the add
    // nearly all of it must remain.
    EXPECT_GT(*popups.timeLeft(popups.popups().first()), 5900ms);
    // The replaced popup's pointer leaving starts nothing.
    popups.release(first);
    EXPECT_EQ(popups.popups().size(), 2);
    EXPECT_FALSE(popups.timeLeft(first));
}

TEST(MessagePopups, GoAfterTheirLifetime)
{
    // A lifetime of 30 ms keeps the test short; the wait has the usual patience, so a slow machine
    // does not fail it.
    MessagePopups popups(30ms);
    popups.add(popupOf("1"));
    ASSERT_TRUE(waitUntil([&] { return popups.popups().isEmpty(); }));
}

TEST(MessagePopups, StayWhileHeldAndGoALifetimeAfterRelease)
{
    MessagePopups popups(40ms);
    popups.add(popupOf("1"));
    const PopupRef held = popups.popups().first();
    popups.hold(held);
    // Holding stops the countdown, so there is no time left to report although the popup is still
    // listed.
    EXPECT_FALSE(popups.timeLeft(held));
    // Several lifetimes pass while the pointer rests on it.
    waitUntil([] { return false; }, 150);
    // The wait above has a condition that never holds, so it runs the event loop for its full 150
    // ms, more than three lifetimes of 40 ms. A timer left running would have fired.
    EXPECT_EQ(popups.popups().size(), 1);
    popups.release(held);
    EXPECT_TRUE(popups.timeLeft(held));
    ASSERT_TRUE(waitUntil([&] { return popups.popups().isEmpty(); }));
    // Leaving a popup that went brings nothing back.
    popups.release(held);
    EXPECT_TRUE(popups.popups().isEmpty());
}

TEST(MessagePopups, RemovingTwiceIsHarmlessAndDisposalStopsEveryTimer)
{
    MessagePopups popups(30ms);
    popups.add(popupOf("1"));
    popups.add(popupOf("2"));
    const PopupRef first = popups.popups().last();
    popups.remove(first);
    // A card can ask for the removal of a popup that has already gone, so the second call must
    // change nothing.
    popups.remove(first);
    EXPECT_EQ(channelsOf(popups), QStringList{"2"});
    // Disposal leaves the list as it is and only stops it from changing: channel 2 outlasts 100 ms
    // with a lifetime of 30 ms, and the later add is ignored.
    popups.dispose();
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(channelsOf(popups), QStringList{"2"});
    popups.add(popupOf("3"));
    EXPECT_EQ(channelsOf(popups), QStringList{"2"});
}

// A stack of cards over a window that is really shown. Tests change the popup list and look at
// what the stack makes of it.
class PopupStackFixture : public testing::Test
{
protected:
    PopupStackFixture()
    {
        window.resize(800, 600);
        stack = new MessagePopupStack(popups, &window);
        window.show();
    }
    // Reduced motion is a setting of the whole process, so it is reset here, where a failed ASSERT
    // in the test cannot skip it.
    ~PopupStackFixture() override { motion::setReduced(false); }

    // Index 0 is the newest card. The cast is unchecked and relies on the stack putting a
    // PopupCard in every floating card.
    PopupCard *cardAt(int index) const
    {
        return static_cast<PopupCard *>(stack->cards().at(index)->child());
    }

    QWidget window;
    MessagePopups popups;
    MessagePopupStack *stack;
};

TEST_F(PopupStackFixture, ShowsNewestOnTopAndKeepsEachCardAsNewerOnesCome)
{
    popups.add(popupOf("1"));
    FloatingCard *oldest = stack->cards().first();
    popups.add(popupOf("2"));
    ASSERT_EQ(stack->cards().size(), 2);
    // The same object, not just an equal card: a stack that rebuilt its cards on each change would
    // fail here.
    EXPECT_EQ(stack->cards().last(), oldest);
    EXPECT_EQ(cardAt(0)->popup()->channelId, u"2");
    EXPECT_LT(stack->cards().at(0)->y(), stack->cards().at(1)->y());
}

TEST_F(PopupStackFixture, TapRemovesBeforeOpeningAndCloseOnlyRemoves)
{
    QStringList said;
    MessagePopup tapped = popupOf("1");
    // Notes how many popups are left when the tap runs. With two added, "1 left" shows that the
    // tapped one was removed first.
    tapped.onTap = [&] { said << QStringLiteral("open, %1 left").arg(popups.popups().size()); };
    popups.add(tapped);
    popups.add(popupOf("2"));
    // Channel 2 came later and is on top, so index 1 is the card with the tap.
    QTest::mouseClick(cardAt(1), Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_EQ(said, QStringList{"open, 1 left"});
    ASSERT_EQ(stack->cards().size(), 1);
    auto *close = cardAt(0)->findChild<QToolButton *>(QStringLiteral("popupClose"));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->toolTip(), u"Close");
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(popups.popups().isEmpty());
    // Still the one entry from the tap, so the close button opened nothing.
    EXPECT_EQ(said.size(), 1);
}

TEST_F(PopupStackFixture, PointerOnACardHoldsIt)
{
    popups.add(popupOf("1"));
    PopupCard *card = cardAt(0);
    // The events are sent straight to the card, so the test does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(card, &enter);
    EXPECT_FALSE(popups.timeLeft(card->popup()));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(card, &leave);
    EXPECT_TRUE(popups.timeLeft(card->popup()));
}

TEST_F(PopupStackFixture, ReadsAsOneLabel)
{
    MessagePopup placed = popupOf("1", "see you");
    placed.place = QStringLiteral("#general \u00B7 Server 10");
    popups.add(placed);
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(cardAt(0));
    ASSERT_TRUE(spoken);
    EXPECT_EQ(spoken->role(), QAccessible::Button);
    EXPECT_EQ(spoken->text(QAccessible::Name), u"Two. #general \u00B7 Server 10. see you");
    // The labels and the close button inside are not offered separately, so a screen reader meets
    // one button with the whole text as its name.
    EXPECT_EQ(spoken->childCount(), 0);
}

// Line breaks start lines of their own, never drawn inside one line's box over its neighbours.
TEST_F(PopupStackFixture, TextWithLineBreaksShowsAtMostTwoSeparateLines)
{
    struct Row {
        const char *name;
        const char *text;
        QStringList lines;
    };
    const Row rows[] = {
        {"one_break", "first\nsecond", {"first", "second"}},
        {"windows_breaks", "first\r\nsecond", {"first", "second"}},
        {"more_lines_join_on_the_last", "a\nb\nc", {"a", "b c"}},
        {"blank_lines", "a\n\n\nb", {"a", "b"}},
    };
    // A long text wraps to the two lines the card has room for.
    const QByteArray words = QByteArray("word ").repeated(80);
    // The measure for the rows below: its text fills both lines, and every row's card must be as
    // high as this one.
    const PopupCard wrapped(std::make_shared<const MessagePopup>(popupOf("0", words.constData())), popups);
    ASSERT_EQ(wrapped.textLines(200).size(), 2);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The row's name serves as the channel, so each row adds a popup of its own instead of
        // replacing the one before, and the newest is at index 0.
        popups.add(popupOf(row.name, row.text));
        const PopupCard *card = cardAt(0);
        EXPECT_EQ(card->textLines(200), row.lines);
        EXPECT_EQ(card->heightForWidth(300), wrapped.heightForWidth(300));
    }
}

TEST_F(PopupStackFixture, ReducedMotionShowsACardInPlaceAtOnce)
{
    motion::setReduced(true);
    popups.add(popupOf("1"));
    EXPECT_EQ(stack->cards().first()->shown(), 1.0);
    motion::setReduced(false);
    popups.add(popupOf("2"));
    // Checked before the event loop runs again, while the entrance has yet to finish; the wait
    // below lets it.
    EXPECT_LT(stack->cards().first()->shown(), 1.0);
    ASSERT_TRUE(waitUntil([&] { return stack->cards().first()->shown() == 1.0; }));
}

TEST(FloatingCard, NeverExceeds360By70PercentOfTheWindow)
{
    QWidget window;
    window.resize(1000, 400);
    // Asks for far more than is allowed, with 3000 letters without a break and a minimum width of
    // 900, so that the card's own limits decide its size.
    auto *tall = new QLabel(QString(3000, u'x'));
    tall->setTextFormat(Qt::PlainText);
    tall->setWordWrap(true);
    tall->setMinimumWidth(900);
    auto *card = new FloatingCard(tall, &window);
    window.show();
    EXPECT_LE(card->sizeHint().width(), 360);
    // 70 percent of the window's 400 is 280. After the resize to 200 it is 140, so the limit has
    // to follow the window and not the size it had when the card was made.
    EXPECT_LE(card->sizeHint().height(), 280);
    window.resize(1000, 200);
    EXPECT_LE(card->sizeHint().height(), 140);
}

} // namespace

} // namespace tarvolin
