// The soundboard: which call offers it, what each form shows for the sounds, the search and the
// recent ones, the listen-only call, the own sound's shrinking bar, playing, and where the popup
// stands near each edge of the window.
#include "voice_panels_fixture.h"

#include "ui/voice_panels/open_soundboard.h"
#include "ui/voice_panels/sound_tile.h"
#include "ui/voice_panels/soundboard_guild.h"
#include "ui/voice_panels/soundboard_panel.h"
#include "ui/voice_panels/soundboard_popup.h"
#include "ui/voice_panels/soundboard_popup_geometry.h"

#include "ui/common/elided_label.h"
#include "ui/common/snack_bars.h"

#include "support/named_cases.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tarvolin {

namespace {

// Drives the soundboard from its data to its windows: which guild of the current call offers it,
// what the panel lists in its inline, popup and sheet forms, and how openSoundboard() picks popup
// or sheet by window width. Most of the tests start a call through the fixture, build a panel on
// the shared store and voice engine, and read its tiles back. Fake server answers are set before
// the click that needs them, and results that arrive later are polled for with waitUntil().
struct GuildCase {
    const char *name;
    const char *permissions;
    int sounds;
    bool offered;
};

// The soundboard right is required in any case: the second row has sounds and is still refused.
// With the right, there must also be something to play or the right to add it, which is why the
// last two rows differ.
const GuildCase kGuildCases[] = {
    {"right_and_sounds", R"("soundboard")", 3, true},
    {"no_soundboard_right", R"("manageExpressions")", 3, false},
    {"no_sounds", R"("soundboard")", 0, false},
    {"no_sounds_but_may_add", R"("soundboard","manageExpressions")", 0, true},
};

// The fixture already brings the test base class, so the parameter comes from the interface alone;
// TestWithParam would add a second base of that kind.
class SoundboardGuilds : public VoicePanelsFixture, public testing::WithParamInterface<GuildCase> {};

TEST_P(SoundboardGuilds, AreOfferedByRightAndSounds)
{
    const GuildCase &c = GetParam();
    startCall(c.sounds, c.permissions);
    const GuildView *guild = soundboardGuild(*store, voice);
    EXPECT_EQ(guild != nullptr, c.offered);
    // A failed expectation does not end the test, so the pointer is checked again before it is
    // used.
    if (guild) {
        EXPECT_EQ(guild->guild.id, "10");
    }
}

INSTANTIATE_TEST_SUITE_P(Soundboard, SoundboardGuilds, testing::ValuesIn(kGuildCases), CaseName());

class SoundboardTest : public VoicePanelsFixture
{
protected:
    // The panel is shown at once because isVisible() stays false for children of a hidden parent,
    // and several tests ask it. The callback refers to the test object, so a panel must not
    // outlive its test.
    std::unique_ptr<SoundboardPanel> panel(SoundboardForm form)
    {
        auto made = std::make_unique<SoundboardPanel>(*store, voice, form, [this] { ++voiceSettings; });
        made->resize(520, 600);
        made->show();
        return made;
    }
    // Gives the sound ids in tile order. A sound that stands in the recent row and in the full
    // list is named twice, and the tests count on that.
    static QStringList names(const SoundboardPanel &panel)
    {
        QStringList out;
        for (const SoundTile *tile : panel.tiles())
            out << tile->sound().id;
        return out;
    }

    // Goes up by one each time the panel calls the function it was given for the voice settings.
    int voiceSettings = 0;
};

TEST_F(SoundboardTest, NoneWhileIdleOrInAConversationCall)
{
    ready(readyJson({soundGuildJson(R"("soundboard")")}));
    EXPECT_EQ(soundboardGuild(*store, voice), nullptr);
    backend.on("POST", "/api/v1/channels/300/voice",
               FakeReply::json(200, R"({"url":"ws://127.0.0.1:9","token":"voice:300","can_speak":true})"));
    runTask(voice.join(QStringLiteral("300")));
    // Stops here if the join failed, since the null result below would then only repeat the idle
    // case.
    ASSERT_EQ(voice.phase(), VoicePhase::Connected);
    EXPECT_EQ(soundboardGuild(*store, voice), nullptr);
    // A panel can be built with no guild to show; it stays empty and hides its search field.
    const auto shown = panel(SoundboardForm::Inline);
    EXPECT_TRUE(shown->tiles().isEmpty());
    EXPECT_FALSE(shown->search()->isVisible());
}

struct SearchCase {
    const char *name;
    SoundboardForm form;
    int sounds;
    bool searchShown;
};

// Inline, the field appears from seven sounds on, with six as the row just below. The popup has it
// even for two sounds, and the sheet lacks it even for twenty.
const SearchCase kSearchCases[] = {
    {"inline_seven", SoundboardForm::Inline, 7, true},
    {"inline_six", SoundboardForm::Inline, 6, false},
    {"popup_few", SoundboardForm::Popup, 2, true},
    {"sheet_many", SoundboardForm::Sheet, 20, false},
};

class SoundboardSearch : public SoundboardTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(SoundboardSearch, ShowsItsFieldByFormAndCount)
{
    const SearchCase &c = GetParam();
    startCall(c.sounds);
    const auto shown = panel(c.form);
    EXPECT_EQ(shown->search()->isVisible(), c.searchShown);
    // Nothing has been played yet, so no recent row adds to the count.
    EXPECT_EQ(shown->tiles().size(), c.sounds);
}

INSTANTIATE_TEST_SUITE_P(Soundboard, SoundboardSearch, testing::ValuesIn(kSearchCases), CaseName());

TEST_F(SoundboardTest, RecentRowSkipsGoneSoundsAndHidesWhileSearching)
{
    startCall(8);
    // Newest first: 803, a deleted sound, 801, 802.
    for (const char *id : {"802", "801", "gone", "803"})
        preferences.playedSound(QStringLiteral("1"), QString::fromLatin1(id));
    const auto popup = panel(SoundboardForm::Popup);
    EXPECT_EQ(names(*popup).mid(0, 3), (QStringList{"803", "801", "802"}));
    const auto inlined = panel(SoundboardForm::Inline);
    // The inline form keeps two recent sounds where the popup shows three, so 802 drops out. The
    // deleted sound must not use up one of the two places.
    EXPECT_EQ(names(*inlined).mid(0, 2), (QStringList{"803", "801"}));
    // Sounds 803 and 801 appear in both rows, which makes ten tiles for eight sounds.
    EXPECT_EQ(names(*inlined).size(), 2 + 8);
    // The sheet lists no recent row.
    EXPECT_EQ(panel(SoundboardForm::Sheet)->tiles().size(), 8);

    // Outer spaces and capitals are ignored. Sound 801 is also a recent one, so a recent row left
    // visible would list it twice.
    inlined->search()->setText(QStringLiteral("  SOUND 1 "));
    EXPECT_EQ(names(*inlined), QStringList{"801"});
    inlined->search()->setText(QStringLiteral("nothing like it"));
    EXPECT_TRUE(inlined->tiles().isEmpty());
}

TEST_F(SoundboardTest, AListenOnlyCallShowsTheNoteAndNoTileReacts)
{
    // The last argument takes away the right to speak, which the panel reports as canSpeak.
    startCall(3, R"("soundboard")", false);
    const auto shown = panel(SoundboardForm::Inline);
    EXPECT_FALSE(shown->content().canSpeak);
    const QList<SoundTile *> tiles = shown->tiles();
    ASSERT_EQ(tiles.size(), 3);
    for (const SoundTile *tile : tiles)
        EXPECT_FALSE(tile->isEnabled());
    QTest::mouseClick(tiles[0], Qt::LeftButton);
    // Lets queued work run first, so a recording or request that was merely delayed would be
    // caught by the checks below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(preferences.recentSounds(QStringLiteral("1")).isEmpty());
    EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/channels/103/sounds/801").isEmpty());
}

TEST_F(SoundboardTest, ATapRecordsTheSoundFirstAndAFailureToasts)
{
    startCall(3);
    backend.on("POST", "/api/v1/channels/103/sounds/802", FakeReply::json(403, R"({"error":"missing_access"})"));
    QWidget window;
    window.resize(800, 600);
    // The panel stands in a real window because the toast is looked up by that window.
    auto *shown = new SoundboardPanel(*store, voice, SoundboardForm::Popup, {}, nullptr, &window);
    window.show();
    QTest::mouseClick(shown->tiles()[1], Qt::LeftButton);
    // Read with no wait: the click itself records the sound, before the server can answer, and the
    // refusal later does not take it back.
    EXPECT_EQ(preferences.recentSounds(QStringLiteral("1")), QStringList{"802"});
    // The refusal arrives through the event loop. The snack bars may not exist before the first
    // toast, so the pointer is tested before its text.
    ASSERT_TRUE(waitUntil([&] {
        const SnackBars *bars = SnackBars::find(&window);
        return bars && !bars->shownText().isEmpty();
    }));
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/channels/103/sounds/802").size(), 1);
    // The row is rebuilt with the recent sound first.
    EXPECT_EQ(shown->tiles()[0]->sound().id, "802");
}

TEST_F(SoundboardTest, TheOwnSoundsBarShrinksAndTheTileReturnsWhenItEnds)
{
    startCall(3);
    const auto shown = panel(SoundboardForm::Popup);
    EXPECT_FALSE(shown->isTicking());
    playMine("802", 2000);
    EXPECT_TRUE(shown->isTicking());
    // Looks the tile up again on each call, because the panel may rebuild its tiles and an older
    // pointer would not survive that. It returns null for an unknown id, and the callers use the
    // result directly, so the sound must be listed.
    const auto tileOf = [&](const char *id) {
        for (SoundTile *tile : shown->tiles()) {
            if (tile->sound().id == QLatin1String(id))
                return tile;
        }
        // The cast gives both returns the same type; a bare nullptr would not compile with the
        // deduced return type.
        return static_cast<SoundTile *>(nullptr);
    };
    // Exact comparison works because nowMs stands still until the test moves it.
    ASSERT_TRUE(waitUntil([&] { return tileOf("802")->progress() == 1.0; }));
    // No value means the sound is not playing, which differs from 0.0, a bar that has run out.
    EXPECT_EQ(tileOf("801")->progress(), std::nullopt);
    EXPECT_EQ(tileOf("802")->accessibleName(), "Sound 2, playing, stop");
    nowMs += 500;
    // 1500 of 2000 ms are left, and 1500 / 2000 = 0.75.
    ASSERT_TRUE(waitUntil([&] { return tileOf("802")->progress() == 0.75; }));
    nowMs += 5000;
    // 5500 ms have passed of 2000, so the bar is held at zero instead of going negative. The tile
    // still counts as playing until the stop.
    ASSERT_TRUE(waitUntil([&] { return tileOf("802")->progress() == 0.0; }));

    // Tapping it while it plays asks to stop it.
    backend.on("DELETE", "/api/v1/channels/103/sounds", FakeReply::raw(204));
    QTest::mouseClick(tileOf("802"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !shown->isTicking(); }));
    EXPECT_EQ(tileOf("802")->progress(), std::nullopt);
    EXPECT_EQ(tileOf("802")->accessibleName(), "Sound 2");
    EXPECT_TRUE(waitUntil([&] { return backend.requestsTo("DELETE", "/api/v1/channels/103/sounds").size() == 1; }));
}

TEST_F(SoundboardTest, FootersAndVolumeButtonsByForm)
{
    startCall(3);
    preferences.setSoundsVolume(0.456);
    const auto sheet = panel(SoundboardForm::Sheet);
    // Gathers the visible texts from three widget kinds. The checks use contains(), so neither
    // order nor repeats matter.
    const auto labels = [](const SoundboardPanel &panel) {
        QStringList out;
        for (const ElidedLabel *label : panel.findChildren<ElidedLabel *>())
            if (label->isVisible())
                out << label->text();
        for (const QPushButton *button : panel.findChildren<QPushButton *>())
            if (button->isVisible())
                out << button->text();
        for (const QLabel *label : panel.findChildren<QLabel *>())
            if (label->isVisible())
                out << label->text();
        return out;
    };
    // The stored 0.456 is rounded to 46 % for display, here and in the other two forms.
    EXPECT_TRUE(labels(*sheet).contains("Your sound volume: 46%"));
    EXPECT_TRUE(labels(*sheet).contains("Everyone in “c103” hears it"));
    const auto popup = panel(SoundboardForm::Popup);
    EXPECT_TRUE(labels(*popup).contains("Server sounds: 3 of 24"));
    EXPECT_TRUE(labels(*popup).contains("46%"));
    const auto inlined = panel(SoundboardForm::Inline);
    EXPECT_TRUE(labels(*inlined).contains("Yours 46%"));
    EXPECT_TRUE(labels(*inlined).contains("Server 10"));
    EXPECT_EQ(inlined->accessibleName(), "Sounds of Server 10");

    bool closed = false;
    QObject::connect(inlined.get(), &SoundboardPanel::closeRequested, inlined.get(), [&] { closed = true; });
    // The button is found by its text, so the rounded volume has to match here too.
    for (QPushButton *button : inlined->findChildren<QPushButton *>()) {
        if (button->text() == "Yours 46%")
            button->click();
    }
    // One click does two things: the panel asks to be closed and calls the voice settings function
    // exactly once.
    EXPECT_TRUE(closed);
    EXPECT_EQ(voiceSettings, 1);
}

// One placement: the window's size, the anchor button's rectangle and the results expected. The
// room's top is set only when the popup opens inside a voice room, and the bottom is the first row
// below the popup.
struct EdgeCase {
    const char *name;
    QSize window;
    QRect anchor;
    std::optional<int> roomTop;
    int left;
    int bottom;
    int maxHeight;
};

// The popup is 520 wide. Centred: 580 + 20 - 260 = 340, bottom 700 - 10 = 690, height 690 - 8 =
// 682. Sides keep 12 pixels, so the right edge gives 1200 - 12 - 520 = 668. The low anchor leaves
// 90 - 8 = 82, which is raised to 240. In the room the height is 690 - 100 - 60 = 530.
const EdgeCase kEdges[] = {
    {"centred", {1200, 800}, {580, 700, 40, 32}, std::nullopt, 340, 690, 682},
    {"near_left_edge", {1200, 800}, {0, 700, 40, 32}, std::nullopt, 12, 690, 682},
    {"near_right_edge", {1200, 800}, {1150, 700, 40, 32}, std::nullopt, 668, 690, 682},
    {"window_narrower_than_544", {540, 800}, {500, 700, 32, 32}, std::nullopt, 12, 690, 682},
    {"low_anchor_keeps_the_minimum", {1200, 800}, {580, 100, 40, 32}, std::nullopt, 340, 90, 240},
    {"inside_a_voice_room", {1200, 800}, {580, 700, 40, 32}, 100, 340, 690, 530},
};

class PopupEdges : public testing::TestWithParam<EdgeCase> {};

TEST_P(PopupEdges, HoldThePopupInsideTheWindow)
{
    const EdgeCase &c = GetParam();
    const SoundboardPopupGeometry geometry = SoundboardPopupGeometry::of(c.window, c.anchor, c.roomTop);
    EXPECT_EQ(geometry.left, c.left);
    EXPECT_EQ(geometry.bottom, c.bottom);
    EXPECT_EQ(geometry.maxHeight, c.maxHeight);
    // The arrow follows the anchor even when the popup was pushed aside: near the left edge it
    // points at 20 while the popup starts at 12.
    EXPECT_EQ(geometry.arrowX, c.anchor.left() + c.anchor.width() / 2);
    // A height far too large is cut to the maximum.
    EXPECT_EQ(geometry.rect(10000).height(), c.maxHeight);
    // QRect::bottom() is the last row inside, hence the one added. The bottom edge stays fixed and
    // a change of height moves the top.
    EXPECT_EQ(geometry.rect(300).bottom() + 1, c.bottom);
}

INSTANTIATE_TEST_SUITE_P(Soundboard, PopupEdges, testing::ValuesIn(kEdges), CaseName());

TEST_F(SoundboardTest, OpensAsAPopupOnWideWindowsAndClosesOnATapOutside)
{
    startCall(3);
    QWidget window;
    window.resize(900, 700);
    auto *button = new QPushButton(QStringLiteral("open"), &window);
    button->setGeometry(20, 640, 40, 32);
    window.show();
    bool done = false;
    // The captures live in the lambda object and not in the coroutine, so the lambda is a named
    // local that remains while the call is suspended.
    const auto open = [&]() -> QCoro::Task<> {
        co_await openSoundboard(button, {}, voice, *store);
        done = true;
    };
    // The task starts running at once and pauses when it has to wait, so the popup can be looked
    // up on the next line. Keeping the task also keeps the call's handle until the end.
    auto running = open();
    SoundboardPopup *popup = window.findChild<SoundboardPopup *>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->panel()->form(), SoundboardForm::Popup);
    // The button's centre is 40, and 40 - 260 would be off the window, so the left margin of 12
    // holds. The bottom is 640 - 10 = 630.
    EXPECT_EQ(popup->panelRect().left(), 12);
    EXPECT_EQ(popup->panelRect().bottom() + 1, 630);
    // The panel spans x from 12 to 531, so a click at 800 hits the popup beside it.
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(800, 20));
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

TEST_F(SoundboardTest, OpensAsASheetOnNarrowWindows)
{
    startCall(3);
    QWidget window;
    window.resize(420, 700);
    auto *button = new QPushButton(QStringLiteral("open"), &window);
    window.show();
    bool done = false;
    const auto open = [&]() -> QCoro::Task<> {
        co_await openSoundboard(button, {}, voice, *store);
        done = true;
    };
    auto running = open();
    // Unlike the popup test, this one waits for the panel before using it.
    ASSERT_TRUE(waitUntil([&] { return window.findChild<SoundboardPanel *>() != nullptr; }));
    SoundboardPanel *panel = window.findChild<SoundboardPanel *>();
    EXPECT_EQ(panel->form(), SoundboardForm::Sheet);
    QTest::keyClick(panel, Qt::Key_Escape);
    // The awaited call must return once the sheet is dismissed, or its caller would stay
    // suspended.
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

struct EmojiCase {
    const char *name;
    const char16_t *emoji;
    const char16_t *shown;
};

// A server emoji is reduced to its name between colons, and the id and the animation mark are
// dropped. A name of one letter or with capitals does not fit the pattern, so the text comes back
// unchanged.
const EmojiCase kEmojis[] = {
    {"character", u"🔔", u"🔔"},
    {"server_emoji", u"<:party_time:123>", u":party_time:"},
    {"animated", u"<a:spin:9>", u":spin:"},
    {"name_too_short", u"<:a:1>", u"<:a:1>"},
    {"capitals_are_no_name", u"<:Party:1>", u"<:Party:1>"},
};

class TileEmojis : public testing::TestWithParam<EmojiCase> {};

TEST_P(TileEmojis, ShowServerEmojiByName)
{
    EXPECT_EQ(SoundTile::emojiText(QString::fromUtf16(GetParam().emoji)), QString::fromUtf16(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Soundboard, TileEmojis, testing::ValuesIn(kEmojis), CaseName());

} // namespace

} // namespace tarvolin
