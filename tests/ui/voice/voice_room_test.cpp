// The voice room over the store and the engine: the header's count and phase in both languages,
// the empty room, seats, the call bar, which tiles react, speaking followed in place, and a
// watched stream with the strip and full screen.
#include "ui/voice/room_fixture.h"

#include "ui/voice/call_bar.h"
#include "ui/voice/panel_button.h"
#include "ui/voice/room_stage.h"
#include "ui/voice/stream_tile.h"
#include "ui/voice/stream_view.h"
#include "ui/voice/video_box.h"
#include "ui/voice/voice_room.h"
#include "ui/voice/voice_tile.h"

#include "design_system/theme.h"
#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "ui/common/elided_label.h"
#include "ui/title_bar/full_screen.h"

#include <QPushButton>
#include <QTest>

namespace tarvolin {

namespace {

// Builds the voice room page in a window over the store and the voice engine, and reads back what
// it shows. People come from the voice states in READY and VOICE_STATE_UPDATE, while speaking,
// cameras and shared screens come from the fake room once the call is joined. The store is made
// ready before the page is built, and changes made afterwards are waited for, because the page
// catches up through the event loop. The last tests watch a shared screen, on the stage and in
// full screen.
class VoiceRooms : public RoomFixture
{
protected:
    VoiceRooms() { window.resize(1000, 700); }

    VoiceRoom *show(RoomToggles toggles = {})
    {
        // Owned by window, the base fixture's last member and so the first of them destroyed: the
        // page is gone before the store, engine and actions it refers to.
        auto *page = new VoiceRoom(*store, voice, QStringLiteral("103"),
                                   VoiceRoom::Inputs{.toggles = std::move(toggles), .openSettings = [this] { ++settings; },
                                                     .people = &actions},
                                   &window);
        // The fixture gives window no layout, so the page takes its size by hand.
        page->resize(window.size());
        window.show();
        return page;
    }

    static QStringList headerTexts(const VoiceRoom *page)
    {
        // In order: the room's name, the count, and the phase during a call. Calling value() on
        // the result gives an empty text where a label is missing, so a check fails without
        // reading past the end.
        QStringList texts;
        for (const ElidedLabel *label : page->header()->findChildren<ElidedLabel *>())
            texts << label->text();
        return texts;
    }

    template<typename T>
    static QList<T *> shown(const QWidget *page)
    {
        QList<T *> found;
        for (T *widget : page->findChildren<T *>()) {
            // Measured against the window, so a widget kept in the tree under a hidden parent does
            // not count as shown.
            if (widget->isVisibleTo(page->window()))
                found << widget;
        }
        return found;
    }

    // Me and Two in the room, Two sharing a screen.
    void twoSharing()
    {
        // The voice states put both people in the store; the remote added below puts Two in the
        // media room too, where the shared screen is published.
        readyRoom({voiceStateJson("1"), voiceStateJson("2")});
        joinCall("103");
        room().addRemote(QStringLiteral("2"));
        room().publishRemote("2", TrackPublication{.sid = "v2", .kind = TrackKind::Video, .source = TrackSource::ScreenShare,
                                                   .muted = false, .hasTrack = true, .enabled = true});
    }

    int settings = 0;
};

TEST_F(VoiceRooms, AnEmptyRoomSeenFromOutside)
{
    readyRoom({});
    VoiceRoom *page = show();
    // A limit of 0 means no limit, so the count stands alone, and with no call there is no phase
    // label.
    EXPECT_EQ(headerTexts(page), QStringList({"Lounge", "Voice · 0"}));
    EXPECT_EQ(page->area()->accessibleName(), L10n::of().nobodyYet() + u' ' + L10n::of().goInFirst());
    auto *join = qobject_cast<QPushButton *>(page->bottom());
    ASSERT_TRUE(join);
    EXPECT_EQ(join->text(), "Join call");
    EXPECT_TRUE(join->isEnabled());
}

TEST_F(VoiceRooms, AFullRoomHasNoSeatsForAnOutsiderButItsCallBarForOneInside)
{
    readyRoom({voiceStateJson("2"), voiceStateJson("3"), voiceStateJson("4"), voiceStateJson("5"),
               voiceStateJson("6")},
              5);
    VoiceRoom *page = show();
    EXPECT_EQ(headerTexts(page).value(1), "Voice · 5 of 5");
    auto *join = qobject_cast<QPushButton *>(page->bottom());
    ASSERT_TRUE(join);
    EXPECT_EQ(join->text(), "No seats");
    EXPECT_FALSE(join->isEnabled());

    // The scripted backend hands out a ticket whatever the count, so the user gets into the full
    // room.
    joinCall("103");
    EXPECT_TRUE(waitUntil([&] { return qobject_cast<CallBar *>(page->bottom()) != nullptr; }));
    EXPECT_EQ(headerTexts(page).value(2), "· Connected");
}

TEST_F(VoiceRooms, TheHeaderInRussian)
{
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    readyRoom({voiceStateJson("2"), voiceStateJson("3")}, 4);
    joinCall("103");
    VoiceRoom *page = show();
    // The count is taken from the store's voice states: joining sends none for the user here, so
    // two stays two.
    EXPECT_EQ(headerTexts(page), QStringList({"Lounge", "Голосовой · 2 из 4", "· Подключено"}));
    ActiveLanguage::instance().setStoredLocale({});
}

TEST_F(VoiceRooms, WhileLeavingThePhaseReadsConnecting)
{
    readyRoom({voiceStateJson("2")});
    joinCall("103");
    VoiceRoom *page = show();
    // Held before leave() so that the Leaving phase lasts long enough to be seen; release() below
    // lets it end.
    room().holdLeave = true;
    voice.leave();
    ASSERT_TRUE(waitUntil([&] { return voice.phase() == VoicePhase::Leaving; }));
    EXPECT_TRUE(waitUntil([&] { return headerTexts(page).value(2) == "· Connecting…"; }));
    auto *bar = qobject_cast<CallBar *>(page->bottom());
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->hangUp()->isEnabled());
    room().release();
}

TEST_F(VoiceRooms, OnlyOtherPeoplesTilesInTheUsersOwnCallReact)
{
    preferences.setVoiceButtons(true, false);
    // Two is muted and Three deafened, which the accessible names below tell apart as mic off and
    // sound off.
    readyRoom({voiceStateJson("1"), voiceStateJson("2", "103", "10", true), voiceStateJson("3", "103", "10", false, true)});
    VoiceRoom *page = show();
    QList<VoiceTile *> tiles = shown<VoiceTile>(page);
    ASSERT_EQ(tiles.size(), 3);
    for (const VoiceTile *tile : tiles)
        EXPECT_FALSE(tile->reacts()) << tile->accountId().toStdString();

    joinCall("103");
    ASSERT_TRUE(waitUntil([&] { return shown<VoiceTile>(page).size() == 3 && shown<VoiceTile>(page).at(1)->reacts(); }));
    // Fetched anew, since joining may have replaced the tiles taken before the call.
    tiles = shown<VoiceTile>(page);
    EXPECT_FALSE(tiles.at(0)->reacts());
    EXPECT_EQ(tiles.at(0)->accessibleName(), "Me: listening");
    EXPECT_EQ(tiles.at(1)->accessibleName(), "Two: mic off");
    EXPECT_EQ(tiles.at(2)->accessibleName(), "Three: sound off");
    // The click on the user's own tile must leave no trace, so the log holds Two's profile alone.
    QTest::mouseClick(tiles.at(0), Qt::LeftButton);
    QTest::mouseClick(tiles.at(1), Qt::LeftButton);
    EXPECT_EQ(actions.calls, QStringList{"profile 2"});
}

TEST_F(VoiceRooms, SpeakingIsFollowedInPlace)
{
    readyRoom({voiceStateJson("1"), voiceStateJson("2")});
    joinCall("103");
    room().addRemote(QStringLiteral("2"));
    VoiceRoom *page = show();
    ASSERT_EQ(shown<VoiceTile>(page).size(), 2);
    VoiceTile *two = shown<VoiceTile>(page).at(1);
    room().setSpeaking({QStringLiteral("2")});
    ASSERT_TRUE(waitUntil([&] { return two->isSpeaking(); }));
    EXPECT_EQ(two->accessibleName(), "Two: speaking");
    EXPECT_EQ(shown<VoiceTile>(page).at(1), two);   // the same tile, not a new one
    room().setSpeaking({});
    EXPECT_TRUE(waitUntil([&] { return !two->isSpeaking(); }));
}

TEST_F(VoiceRooms, TilesFollowTheirPeopleInPlaceAndTheStageIsMadeAnewForSomeoneNew)
{
    readyRoom({voiceStateJson("1"), voiceStateJson("2")});
    joinCall("103");
    room().addRemote(QStringLiteral("2"));
    VoiceRoom *page = show();
    ASSERT_TRUE(waitUntil([&] { return shown<VoiceTile>(page).size() == 2; }));
    QWidget *stage = page->area();
    const QList<VoiceTile *> tiles = shown<VoiceTile>(page);
    // Someone's mute, the user's own switches and a larger window: the same tiles.
    dispatch("VOICE_STATE_UPDATE", voiceStateJson("2", "103", "10", true));
    EXPECT_TRUE(waitUntil([&] { return tiles.at(1)->accessibleName() == "Two: mic off"; }));
    runTask(voice.toggleDeafen());
    EXPECT_TRUE(waitUntil([&] { return tiles.at(0)->accessibleName() == "Me: sound off"; }));
    page->resize(1200, 800);
    QCoreApplication::processEvents();
    // processEvents() alone does not carry out deleteLater() here. Sending those events too means
    // a replaced tile would really be gone, and the comparison below would notice.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->area(), stage);
    EXPECT_EQ(shown<VoiceTile>(page), tiles);

    // Someone new: a stage of three.
    dispatch("VOICE_STATE_UPDATE", voiceStateJson("3"));
    EXPECT_TRUE(waitUntil([&] { return shown<VoiceTile>(page).size() == 3; }));
    EXPECT_NE(page->area(), stage);
}

TEST_F(VoiceRooms, TheStageFollowsTheLayoutRule)
{
    readyRoom({voiceStateJson("2"), voiceStateJson("3"), voiceStateJson("4"), voiceStateJson("5")});
    VoiceRoom *page = show();
    auto *stage = qobject_cast<RoomStage *>(page->area());
    ASSERT_TRUE(stage);
    // Lets the pending resize and layout happen before positions are read.
    QCoreApplication::processEvents();
    const QList<QWidget *> tiles = stage->tiles();
    ASSERT_EQ(tiles.size(), 4);
    EXPECT_EQ(tiles.at(0)->width(), tiles.at(1)->width());
    EXPECT_EQ(tiles.at(0)->y(), tiles.at(1)->y());   // two columns
    EXPECT_GT(tiles.at(2)->y(), tiles.at(0)->y());
    // Integer division, as the layout rounds down: a tile 496 wide is 279 high.
    EXPECT_EQ(tiles.at(0)->height(), tiles.at(0)->width() * 9 / 16);
}

TEST_F(VoiceRooms, AWatchedStreamTakesTheStageAndClosingItReturnsTheStage)
{
    twoSharing();
    // A second video track of the same person, so the room has to tell the two apart by source.
    room().publishRemote("2", TrackPublication{.sid = "c2", .kind = TrackKind::Video, .source = TrackSource::Camera,
                                               .muted = false, .hasTrack = true, .enabled = true});
    VoiceRoom *page = show();
    ASSERT_TRUE(waitUntil([&] { return shown<StreamTile>(page).size() == 1; }));
    StreamTile *tile = shown<StreamTile>(page).first();
    EXPECT_EQ(tile->accessibleName(), "Two: Watch");
    // The camera is drawn in the person's tile and never becomes a stream tile.
    ASSERT_TRUE(waitUntil([&] { return shown<VoiceTile>(page).size() == 2; }));
    EXPECT_EQ(shown<VoiceTile>(page).at(1)->cameraTrack(), "c2");
    EXPECT_FALSE(shown<VoiceTile>(page).at(1)->isMirrored());

    tile->click();
    ASSERT_TRUE(waitUntil([&] { return !shown<StreamView>(page).isEmpty(); }));
    StreamView *view = shown<StreamView>(page).first();
    // A feed's key is the account and the source, the same text that watch() takes.
    EXPECT_EQ(view->feed().key(), "2:screen");
    EXPECT_FALSE(page->area()->findChild<RoomStrip *>()->tiles().isEmpty());

    PanelButton *close = nullptr;
    for (PanelButton *button : view->findChildren<PanelButton *>()) {
        if (button->iconName() == "close")
            close = button;
    }
    ASSERT_TRUE(close);
    close->click();
    // The engine forgets the stream at once, but the page follows through the event loop. Two
    // still shares, so the stream tile comes back.
    EXPECT_FALSE(voice.watched());
    EXPECT_TRUE(waitUntil([&] { return shown<StreamView>(page).isEmpty() && shown<StreamTile>(page).size() == 1; }));
}

TEST_F(VoiceRooms, FullScreenClosesItselfWhenItsStreamEnds)
{
    twoSharing();
    // Watched before the page exists, so the page has to open on the stream instead of switching
    // to it.
    voice.watch(QStringLiteral("2:screen"));
    VoiceRoom *page = show();
    ASSERT_TRUE(waitUntil([&] { return !shown<StreamView>(page).isEmpty(); }));
    Q_EMIT shown<StreamView>(page).first()->fullScreenToggled();
    // A QPointer turns null when the widget is deleted, which is how the end is seen without
    // touching freed memory.
    QPointer<FullStream> full = window.findChild<FullStream *>();
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->view());

    room().removeRemote(QStringLiteral("2"));
    EXPECT_TRUE(waitUntil([&] { return full.isNull(); }));
    EXPECT_FALSE(windowFullScreen().isOn());
}

TEST_F(VoiceRooms, EscapeLeavesFullScreen)
{
    // Set to light so that the dark text colour checked below can't come from the theme in force.
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light), false);
    twoSharing();
    window.show();
    const QList<VideoFeed> feeds = voice.feeds();
    ASSERT_EQ(feeds.size(), 1);
    QPointer<FullStream> full = FullStream::open(&window, feeds.first(), voice, *store);
    EXPECT_TRUE(windowFullScreen().isOn());
    // The page is black in either theme: its bar draws in the dark one, as the room's does.
    ASSERT_TRUE(full->view());
    EXPECT_EQ(TarvolinTheme::paletteOf(full->view()->bar()).text, TarvolinPalette::dark().text);
    QTest::keyClick(full.data(), Qt::Key_Escape);
    // Closing may hide the page first and delete it later. The null check comes first so that
    // isHidden() is not called on a deleted widget.
    EXPECT_TRUE(full.isNull() || full->isHidden());
    EXPECT_FALSE(windowFullScreen().isOn());
    EXPECT_TRUE(voice.feeds().size() == 1);   // leaving full screen watches on
}

} // namespace

} // namespace tarvolin
