// A conversation's call strip and the ring card over the store and the engine, the share dialog's
// choice and the camera and screen buttons' rules.
#include "ui/voice/room_fixture.h"

#include "ui/voice/call_bar.h"
#include "ui/voice/call_strip.h"
#include "ui/voice/panel_button.h"
#include "ui/voice/ring_card.h"
#include "ui/voice/share_buttons.h"
#include "ui/voice/share_dialog.h"
#include "ui/voice/voice_tile.h"

#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "support/named_cases.h"

#include <QBuffer>
#include <QPushButton>
#include <QTest>

namespace tarvolin {

namespace {

// Adds two helpers to the room fixture: one builds the voice state that puts an account into a
// call, the other collects visible widgets of one type.
class CallViews : public RoomFixture
{
protected:
    static QByteArray callOf(const QByteArray &account, const QByteArray &channel = "300")
    {
        return voiceStateJson(account, channel, "0");
    }

    // Finds widgets at any depth and judges visibility relative to the parent, so the parent need
    // not be on screen.
    template<typename T>
    static QList<T *> shown(const QWidget *parent)
    {
        QList<T *> found;
        for (T *widget : parent->findChildren<T *>()) {
            if (widget->isVisibleTo(parent))
                found << widget;
        }
        return found;
    }
};

TEST_F(CallViews, TheStripShowsWhileSomeoneIsInTheCall)
{
    readyRoom({});
    EXPECT_FALSE(CallStrip::shows(*store, voice, QStringLiteral("300")));
    // The same room again, now with accounts 2 and 3 in the call. The strip must show although the
    // user has not joined.
    readyRoom({}, 0, {callOf("2"), callOf("3")});
    EXPECT_TRUE(CallStrip::shows(*store, voice, QStringLiteral("300")));
    CallStrip strip(*store, voice, QStringLiteral("300"), {}, &actions);
    EXPECT_FALSE(strip.isHidden());
    EXPECT_EQ(CallStrip::statusOf(*store, voice, QStringLiteral("300")).text, "Call in progress");
    EXPECT_EQ(shown<VoiceTile>(strip.content()).size(), 2);
    QPushButton *join = nullptr;
    // Keeps the button found so far unless the current one matches, so join stays null when no
    // visible button has that text.
    for (QPushButton *button : shown<QPushButton>(strip.content()))
        join = button->text() == "Join call" ? button : join;
    ASSERT_TRUE(join);
    // The click asks the server for a ticket at once, so the reply has to be registered first.
    backend.on("POST", "/api/v1/channels/300/voice", FakeReply::json(200, ticketJson("300")));
    join->click();
    EXPECT_TRUE(waitUntil([&] { return voice.phase() == VoicePhase::Connected; }));
    EXPECT_TRUE(waitUntil([&] { return !shown<CallBar>(&strip).isEmpty(); }));
    EXPECT_EQ(shown<CallBar>(&strip).first()->hangUp()->toolTip(), "End call");
}

TEST_F(CallViews, AloneInTheCallItReadsCallingUntilSomeoneComes)
{
    // Account 1 is the user's own. Alone in the call it reads as calling; the update that brings
    // account 2 turns the same strip into a connected one.
    readyRoom({}, 0, {callOf("1")});
    joinCall("300");
    EXPECT_EQ(CallStrip::statusOf(*store, voice, QStringLiteral("300")).text, "Calling…");
    dispatch("VOICE_STATE_UPDATE", callOf("2"));
    EXPECT_EQ(CallStrip::statusOf(*store, voice, QStringLiteral("300")).text, "Voice connected");
    // A lost connection takes precedence over who is present: account 2 is still in the call, yet
    // the strip speaks of restoring.
    room().setState(RoomState::Reconnecting);
    ASSERT_TRUE(waitUntil([&] { return voice.phase() == VoicePhase::Reconnecting; }));
    const StripStatus lost = CallStrip::statusOf(*store, voice, QStringLiteral("300"));
    EXPECT_EQ(lost.text, "Restoring voice…");
    // The colour is a pointer to a palette member, not a value, so this check does not depend on
    // the theme in use.
    EXPECT_EQ(lost.colour, &TarvolinPalette::warning);
}

TEST_F(CallViews, TheStripInRussian)
{
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    readyRoom({}, 0, {callOf("2")});
    EXPECT_EQ(CallStrip::statusOf(*store, voice, QStringLiteral("300")).text, "Идёт звонок");
    // A failed EXPECT does not return, so the language is still put back. An ASSERT above this
    // line could leave Russian on for later tests.
    ActiveLanguage::instance().setStoredLocale({});
}

// One ringing call with the card's two lines and the text for a screen reader.
struct RingCase {
    const char *name;
    const char *channel;
    const char *caller;
    const char16_t *title;
    const char16_t *subtitle;
    const char16_t *spoken;
};

// In a direct call the title names the caller, so the spoken text joins both lines: "Two" and
// "Calling you" give "Two. Calling you". In a group the title is the group's name and the subtitle
// already names the caller, so that line is spoken alone.
const RingCase kRings[] = {
    {"direct", "300", "2", u"Two", u"Calling you", u"Two. Calling you"},
    {"group", "302", "3", u"Raid night", u"Three is calling the group", u"Three is calling the group"},
};

// The parameter comes through WithParamInterface because CallViews is already a gtest fixture;
// TestWithParam would bring in a second Test base.
class RingCards : public CallViews, public testing::WithParamInterface<RingCase> {};

TEST_P(RingCards, NameTheCallerAndTheCall)
{
    const RingCase &row = GetParam();
    readyRoom({}, 0, {callOf(row.caller, row.channel)});
    int answered = 0;
    RingCard card(*store, QString::fromLatin1(row.channel), [&] { ++answered; });
    ASSERT_FALSE(card.isEmpty());
    EXPECT_EQ(card.title(), QString::fromUtf16(row.title));
    EXPECT_EQ(card.subtitle(), QString::fromUtf16(row.subtitle));
    EXPECT_EQ(card.accessibleName(), QString::fromUtf16(row.spoken));
    card.answerButton()->click();
    EXPECT_EQ(answered, 1);
}

INSTANTIATE_TEST_SUITE_P(Voice, RingCards, testing::ValuesIn(kRings), CaseName());

TEST_F(CallViews, DecliningOnlyStopsTheRing)
{
    readyRoom({});
    // The room starts without a call, so it is this event that sets off the ringing.
    dispatch("VOICE_STATE_UPDATE", callOf("2"));
    ASSERT_EQ(store->calls().ringing(), "300");
    RingCard card(*store, QStringLiteral("300"), {});
    EXPECT_EQ(card.declineButton()->text(), "Decline");
    card.declineButton()->click();
    // Declining is local to the ring: account 2 stays in the call, so the strip remains and the
    // user can still join.
    EXPECT_FALSE(store->calls().ringing());
    EXPECT_TRUE(CallStrip::shows(*store, voice, QStringLiteral("300")));
}

// Two ways to have no call: a channel nobody is calling in, and an id the room does not have. The
// card can be built for both and then shrinks to 0 x 0, taking no room.
TEST_F(CallViews, ACardWithoutItsCallIsEmpty)
{
    readyRoom({});
    RingCard nobody(*store, QStringLiteral("300"), {});
    EXPECT_TRUE(nobody.isEmpty());
    RingCard unknown(*store, QStringLiteral("999"), {});
    EXPECT_TRUE(unknown.isEmpty());
    EXPECT_EQ(unknown.maximumSize(), QSize(0, 0));
}

TEST_F(CallViews, ShareButtonsArePressableOnlyInAConnectedCallThatMaySpeak)
{
    readyRoom({});
    CameraButton camera(voice, 40);
    ScreenButton screen(voice, 40);
    EXPECT_FALSE(camera.isEnabled());
    EXPECT_FALSE(screen.isEnabled());
    EXPECT_EQ(screen.toolTip(), "Share your screen");
    // The buttons were made before the call and must enable themselves when it connects.
    joinCall("103");
    EXPECT_TRUE(camera.isEnabled());
    EXPECT_TRUE(screen.isEnabled());
    camera.click();
    // The camera starts some time after the click, so the test waits for the icon to change before
    // it reads the tool tip.
    ASSERT_TRUE(waitUntil([&] { return camera.iconName() == "video"; }));
    EXPECT_EQ(camera.toolTip(), "Turn off camera");
}

struct ChoiceCase {
    const char *name;
    QList<ScreenSource> sources;
    // Empty when there is nothing to choose from.
    std::optional<QString> chosen;
};

// The last value of a source is true for a window. A screen wins even when listed later, so w1,
// s1, s2 gives "s1"; with windows alone the first of them is taken.
const ChoiceCase kChoices[] = {
    {"screens_first", {{"w1", "Game", {}, true}, {"s1", "Screen 1", {}, false}, {"s2", "Screen 2", {}, false}}, "s1"},
    {"windows_only", {{"w1", "Game", {}, true}, {"w2", "Notes", {}, true}}, "w1"},
    {"none", {}, std::nullopt},
};

class ShareChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ShareChoice, TheFirstScreenElseTheFirstSource)
{
    EXPECT_EQ(ShareDialog::firstChoice(GetParam().sources), GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(Voice, ShareChoice, testing::ValuesIn(kChoices), CaseName());

TEST_F(CallViews, GoingLiveWithTheDefaultsSharesTheFirstScreenIn720p)
{
    readyRoom({});
    joinCall("103");
    // A window comes first and the screens are mixed in, so picking "s1" shows that the choice
    // does not simply follow the list's order.
    room().sourceList = {{"w1", "Game", {}, true}, {"s1", "Screen 1", {}, false}, {"w2", "Notes", {}, true},
                         {"s2", "Screen 2", {}, false}, {"w3", "Browser", {}, true}};
    window.resize(900, 700);
    window.show();
    voice.run([this] { return shareScreen(&window, &voice); }, QStringLiteral("test"));
    ShareDialog *dialog = nullptr;
    // The dialog is opened by the running task and gets its sources later still, so both are
    // awaited before the tiles are counted.
    ASSERT_TRUE(waitUntil([&] {
        dialog = window.findChild<ShareDialog *>();
        return dialog && dialog->sources().has_value();
    }));
    EXPECT_EQ(dialog->tiles().size(), 5);
    EXPECT_EQ(dialog->selected(), "s1");
    ASSERT_TRUE(dialog->goLive()->isEnabled());
    dialog->goLive()->click();
    // As the program's own event loop does: what was deleted later goes before the choice is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Sharing goes on after the dialog has closed, so the room's record of it is awaited too.
    ASSERT_TRUE(waitUntil([&] { return !room().shares.isEmpty(); }));
    EXPECT_EQ(room().shares.first(), screenShareOptions(StreamQuality::P720, QStringLiteral("s1")));
}

TEST_F(CallViews, ThumbnailsFillTheShownTilesAsTheyCome)
{
    readyRoom({});
    joinCall("103");
    room().sourceList = {{"s1", "Screen 1", {}, false}, {"w1", "Game", {}, true}};
    ShareDialog dialog(voice);
    dialog.resize(900, 700);
    dialog.show();
    // Two things have to be ready: the tiles that the pictures go into, and the object through
    // which the room sends them.
    ASSERT_TRUE(waitUntil([&] { return dialog.sources().has_value() && room().givenThumbnails; }));
    const QList<QWidget *> tiles = dialog.tiles();
    ASSERT_EQ(tiles.size(), 2);
    QImage red(32, 18, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The picture is encoded as PNG in memory, since thumbnails arrive as PNG bytes and not as
    // images.
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    red.save(&out, "PNG");
    Q_EMIT room().givenThumbnails->thumbnail(QStringLiteral("w1"), png);
    // The very same widgets must still be there: a picture updates its tile in place instead of
    // rebuilding the row.
    EXPECT_EQ(dialog.tiles(), tiles) << "the tiles were made anew";
    EXPECT_EQ(dialog.sources()->at(1).thumbnailPng, png);
    const QImage shown = tiles.at(1)->grab().toImage();
    // The sample is taken at mid-width and a third of the way down the tile, where the picture is
    // drawn.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 3), QColor(Qt::red));
    // The picture was sent for "w1", so the tile of "s1" must not turn red as well.
    EXPECT_NE(tiles.at(0)->grab().toImage().pixelColor(shown.width() / 2, shown.height() / 3),
              QColor(Qt::red));
}

TEST_F(CallViews, WithoutSourcesOnlyCancelIsLeft)
{
    readyRoom({});
    joinCall("103");
    // The failure is set before the dialog asks. The dialog then ends with an empty list, not an
    // unset one, so the wait below finishes and "go live" stays disabled.
    room().sourcesFailure = QStringLiteral("NotAllowedError");
    ShareDialog dialog(voice);
    ASSERT_TRUE(waitUntil([&] { return dialog.sources().has_value(); }));
    EXPECT_TRUE(dialog.sources()->isEmpty());
    EXPECT_FALSE(dialog.goLive()->isEnabled());
}

} // namespace

} // namespace tarvolin
