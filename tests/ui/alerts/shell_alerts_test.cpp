// The shell's alerts over the fake backend: messages arriving through the gateway become sounds,
// popups or desktop notifications; calls ring; the talk mode and game picks in the voice room are
// announced. The voice engine is a seam the test steers, the sounds go to a logging player.
#include "../shell/shell_fixture.h"

#include "state/sounds/ui_sounds.h"
#include "state/store/calls.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "ui/actions/room_game_actions.h"
#include "ui/alerts/floating_card.h"
#include "ui/alerts/message_popup_stack.h"
#include "ui/alerts/message_popups.h"
#include "ui/alerts/shell_alerts.h"
#include "ui/common/snack_bars.h"

#include "support/scoped_time_zone.h"

namespace tarvolin {

namespace {

// A voice engine whose phase, room and remote people the test sets.
class SteeredVoice : public VoiceEngine
{
public:
    // Completes at once and changes nothing, so the phase and the room move only when a test moves
    // them.
    QCoro::Task<> join(QString) override { co_return; }
    void leave() override {}
    // No list and an empty list mean different things: nullopt says the engine is not connected to
    // that channel, an empty list says it is connected there alone. After set(Connected, "301")
    // this gives an empty list for "301" and nullopt for "300"; while Joining it gives nullopt for
    // both.
    std::optional<QStringList> remoteAccountsIn(const QString &channelId) const override
    {
        return channel == channelId && phase_ == VoicePhase::Connected ? std::optional(remote)
                                                                      : std::nullopt;
    }
    void active() override {}
    VoicePhase phase() const override { return phase_; }
    std::optional<QString> channelId() const override { return channel; }
    void dispose() override {}

    // The fields are written before the signal goes out, so a slot that runs on it reads the new
    // phase, room and people. Leaving out the people means being alone in the room.
    void set(VoicePhase phase, std::optional<QString> room, QStringList people = {})
    {
        phase_ = phase;
        channel = std::move(room);
        remote = std::move(people);
        Q_EMIT phaseChanged();
    }
    void switchMode(bool pushToTalk) { Q_EMIT modeSwitched(pushToTalk); }

    // The state is public so that a test can also change it without phaseChanged, as if the engine
    // had moved and its listeners had not heard yet.
    VoicePhase phase_ = VoicePhase::Idle;
    std::optional<QString> channel;
    QStringList remote;
};

// Gives the engine away to whoever asked for it and keeps only a plain pointer, which is good for
// as long as that owner keeps the engine. A test must not steer the voice after it has reset the
// shell.
class SteeredVoiceMaker : public VoiceEngineMaker
{
public:
    std::unique_ptr<VoiceEngine> make(Api &, Gateway &, Preferences &, Sounds &) override
    {
        auto voice = std::make_unique<SteeredVoice>();
        made = voice.get();
        return voice;
    }
    SteeredVoice *made = nullptr;
};

// Writes playing, looping and stopping into one list in the order they happen, so a test can
// compare a whole sequence. The fixture holds this player too, which keeps the log readable after
// the shell is gone.
class LoggedClips : public ClipPlayer
{
public:
    void playClip(const QString &asset) override { log << "play " + asset; }
    Stop loopClip(const QString &asset) override
    {
        log << "loop " + asset;
        // The stop function writes to this object's log, so the player has to outlive every loop
        // it started.
        return [this, asset] { log << "stop " + asset; };
    }
    Stop playPart(qint64, qint64, double, Source) override { return [] {}; }
    void disposeClips() override {}

    QStringList log;
};

// The arguments are pasted into the JSON as they are, without escaping, so a quote or a backslash
// in the content would break the message. The sender is account 2, "Two", unless a test names
// another.
QByteArray messageFrom(const QByteArray &id, const QByteArray &channel, const QByteArray &content,
                       const QByteArray &author = "2", const QByteArray &name = "Two")
{
    return R"({"id":")" + id + R"(","channel_id":")" + channel + R"(","author_id":")" + author
           + R"(","author_name":")" + name + R"(","content":")" + content
           + R"(","created_at":"2026-01-02T03:04:05Z"})";
}

// The team features a game-pick notice opens, each offered while `offered` holds.
class RoomGames : public RoomGameActions
{
public:
    // One flag answers for both the game pick and the search panel; a test that needs them to
    // differ has to split it.
    bool offered = true;
    QStringList opened;
    QString keptSearch;
    // Left empty, it stands for a game without a known title, and the notice then uses a general
    // word.
    std::optional<QString> title;

    bool canOpenGamePick() const override { return offered; }
    void openGamePick(const QString &room) override { opened << "pick " + room; }
    bool canOpenSearchPanel() const override { return offered; }
    // Only the search id is compared; the room is ignored.
    bool keepsSearch(const QString &, const QString &id) const override { return id == keptSearch; }
    void openSearchPanel(const QString &room) override { opened << "search " + room; }
    std::optional<QString> gameTitle(const QString &) const override { return title; }
};

// The order of calls matters: startAlerts first, as it creates the shell, then countAlerts, which
// connects to that shell's messages, and only then arrive, which waits on the counter. Without
// countAlerts the counter stays put and arrive runs into its timeout.
class AlertsFixture : public ShellFixture
{
protected:
    // Performs the gateway's opening by hand: connection, hello, the client's first frame, then
    // ready. The two seams of the alerts are replaced before ready is sent, so whatever follows it
    // already meets the test's versions. The width picks the layout: the tests use 1200 for the
    // wide one and 500 for the narrow one.
    void startAlerts(int width = 1200)
    {
        ShellSeams seams = loggedSeams(false);
        seams.voice = maker;
        seams.release = nullptr;
        seams.notes = nullptr;
        seams.clips = clips;
        shell = std::make_unique<Shell>(session, preferences, seams);
        log.store = &shell->workspace();
        shell->resize(width, 700);
        shell->show();
        ASSERT_TRUE(backend.gateway().waitForConnections(1));
        backend.gateway().hello(60000);
        identify = backend.gateway().nextFrame().text;
        // Reads the member at each call, so a test can send the window to the background at any
        // time after the start.
        shell->alerts().inFront = [this] { return front; };
        // Nothing reaches the desktop: the notification becomes one line of title, text and
        // channel, and its tap is kept in the same order for a test to run later.
        shell->alerts().notify = [this](QString title, QString text, std::function<void()> tap,
                                        QString channelId) {
            notified << title + " | " + text + " | " + channelId;
            taps << tap;
        };
        sendReady();
    }

    // Sends the message and waits until the store has it.
    void arrive(const QByteArray &json, const QString &channelId)
    {
        const qsizetype held = shell->workspace().messages().messagesIn(channelId).size();
        // Taken before the dispatch, so that the alert of this very message is what raises the
        // counter. The wait looks at the counter alone; the number of held messages only serves
        // the failure text.
        const int before = alerted;
        backend.gateway().dispatch("MESSAGE_CREATE", json);
        ASSERT_TRUE(waitUntil([&] { return alerted > before; }))
            << "no alert; held before: " << held;
    }

    void countAlerts()
    {
        // The shell is the context object, so the connection ends with it.
        QObject::connect(&shell->workspace().messages(), &Messages::alerts, shell.get(),
                         [this] { ++alerted; });
    }

    // Valid only once startAlerts has built the shell, since the maker has no engine to point to
    // before that.
    SteeredVoice &voice() { return *maker->made; }
    // One line for each popup in the list's own order, which is newest first; a popup without a
    // place shows "-" there.
    QStringList popups() const
    {
        QStringList shown;
        for (const PopupRef &popup : shell->popups().popups())
            shown << popup->author + " | " + popup->place.value_or("-") + " | " + popup->text;
        return shown;
    }

    std::shared_ptr<SteeredVoiceMaker> maker = std::make_shared<SteeredVoiceMaker>();
    std::shared_ptr<LoggedClips> clips = std::make_shared<LoggedClips>();
    bool front = true;
    QStringList notified;
    QList<std::function<void()>> taps;
    int alerted = 0;
};

TEST_F(AlertsFixture, TheOpenChannelInFrontStaysSilentAndInTheBackgroundTells)
{
    startAlerts();
    countAlerts();
    shell->openChannelOf(QStringLiteral("101"));
    arrive(messageFrom("500", "101", "hello <@3>"), QStringLiteral("101"));
    EXPECT_TRUE(clips->log.isEmpty());
    EXPECT_TRUE(popups().isEmpty());
    EXPECT_TRUE(notified.isEmpty());

    // The same channel is still open; only the window's being in front has changed. That alone
    // turns silence into a sound and a desktop notification, while popups stay reserved for the
    // window in front.
    front = false;
    arrive(messageFrom("501", "101", "hello <@3>"), QStringLiteral("101"));
    EXPECT_EQ(clips->log, QStringList{"play sounds/message.wav"});
    EXPECT_EQ(notified,
              QStringList{"Two \u00B7 #c101 \u00B7 Server 10 | hello @Three | 101"});
    EXPECT_TRUE(popups().isEmpty());

    // Tapping the notification opens the channel's place, wherever the user went meanwhile.
    shell->openHome();
    taps.first()();
    EXPECT_EQ(shell->workspace().place().channelId(), u"101");
    EXPECT_TRUE(shell->channelOpened());
}

TEST_F(AlertsFixture, NarrowWithTheSidebarShownPopsUpEvenForTheOpenChannel)
{
    startAlerts(500);
    countAlerts();
    shell->openGuild(QStringLiteral("10"));
    // Makes sure the message goes to the channel that is already selected. Otherwise the popup
    // could come merely from the message belonging elsewhere, and the narrow layout would prove
    // nothing.
    ASSERT_EQ(shell->workspace().place().channelId(), u"101");
    arrive(messageFrom("500", "101", "look"), QStringLiteral("101"));
    EXPECT_EQ(popups(), QStringList{"Two | #c101 \u00B7 Server 10 | look"});
    EXPECT_EQ(clips->log, QStringList{"play sounds/message.wav"});
}

TEST_F(AlertsFixture, PlacesOfConversationsAndTheAlertsSwitch)
{
    startAlerts();
    countAlerts();
    // A direct conversation's title is the author's name: no place.
    arrive(messageFrom("901", "300", "psst"), QStringLiteral("300"));
    // An empty content has no text to show, so the popup says that a file was sent. The group does
    // have a title of its own, hence the place "Trio", and as the later message it comes first in
    // the list.
    arrive(messageFrom("801", "301", ""), QStringLiteral("301"));
    EXPECT_EQ(popups(), (QStringList{"Two | Trio | sent a file", "Two | - | psst"}));

    // The switch stops popups and notifications but not the store's alerts signal, which is why
    // arrive still returns here.
    preferences.setAlerts(false);
    arrive(messageFrom("802", "301", "anyone?", "3", "Three"), QStringLiteral("301"));
    EXPECT_EQ(popups().size(), 2);
    EXPECT_TRUE(notified.isEmpty());
    // The sound still asked, and was throttled after the first.
    EXPECT_EQ(clips->log, QStringList{"play sounds/message.wav"});
}

TEST_F(AlertsFixture, APopupReadsTheMessageAsPreviewsDo)
{
    // The time in the message is written in local time, so the zone is fixed before the shell
    // starts. 1798410600 lies 81000 seconds after midnight UTC, which is 22:30.
    const ScopedTimeZone zone("UTC");
    startAlerts();
    countAlerts();
    arrive(messageFrom("901", "300", "game at <t:1798410600:t>, <@3>? <:party:7>"), QStringLiteral("300"));
    EXPECT_EQ(popups(), QStringList{"Two | - | game at 22:30, @Three? :party:"});
    // The popup is in the list before its card needs to exist, so the widget gets a wait of its
    // own. Its spoken label joins author and text and leaves out the place, as there is none.
    ASSERT_TRUE(waitUntil([&] { return shell->popupStack().findChild<PopupCard *>() != nullptr; }));
    EXPECT_EQ(shell->popupStack().findChild<PopupCard *>()->spokenLabel(), "Two. game at 22:30, @Three? :party:");
}

TEST_F(AlertsFixture, PopupTapOpensTheConversation)
{
    startAlerts();
    countAlerts();
    arrive(messageFrom("901", "300", "psst"), QStringLiteral("300"));
    ASSERT_EQ(shell->popups().popups().size(), 1);
    shell->popups().popups().first()->onTap();
    // A direct conversation belongs to home and not to a guild, so both the home flag and the
    // channel are checked.
    EXPECT_TRUE(shell->workspace().place().home());
    EXPECT_EQ(shell->workspace().place().channelId(), u"300");
}

TEST_F(AlertsFixture, CallsRingInAndOut)
{
    startAlerts();
    // Someone calls in the direct conversation while the user is in no room.
    backend.gateway().dispatch("VOICE_STATE_UPDATE",
                               R"({"guild_id":"0","account_id":"2","channel_id":"300"})");
    // The gateway's event arrives over a connection and has to be waited for. The steered voice
    // signals directly, so the checks after each set need no wait.
    ASSERT_TRUE(waitUntil([&] { return shell->sounds().ringPlaying() == Sound::RingIncoming; }));
    // Joining any room stops it.
    voice().set(VoicePhase::Joining, QStringLiteral("103"));
    EXPECT_FALSE(shell->sounds().ringPlaying());
    // Leaving the room again while the call still rings rings again.
    voice().set(VoicePhase::Idle, std::nullopt);
    EXPECT_EQ(shell->sounds().ringPlaying(), Sound::RingIncoming);
    // Ends the incoming call for good, not just its sound, so that the outgoing part starts from
    // silence and a later idle phase would have nothing to ring for.
    shell->workspace().calls().stopRinging();
    ASSERT_TRUE(waitUntil([&] { return !shell->sounds().ringPlaying(); }));

    // Waiting alone in the group's call rings out until someone comes.
    voice().set(VoicePhase::Connected, QStringLiteral("301"));
    // Connected with an empty people list is what waiting alone means here. The ring and its timer
    // start together and, once account 3 is in the room, must end together.
    EXPECT_EQ(shell->sounds().ringPlaying(), Sound::RingOutgoing);
    EXPECT_TRUE(shell->alerts().ringTimerRuns());
    voice().set(VoicePhase::Connected, QStringLiteral("301"), {QStringLiteral("3")});
    EXPECT_FALSE(shell->sounds().ringPlaying());
    EXPECT_FALSE(shell->alerts().ringTimerRuns());
    // Each loop has its own stop before the next one begins, so two rings never overlap. The
    // incoming one appears twice because joining stopped it and leaving started it again.
    EXPECT_EQ(clips->log, (QStringList{"loop sounds/ring_incoming.wav", "stop sounds/ring_incoming.wav",
                                       "loop sounds/ring_incoming.wav", "stop sounds/ring_incoming.wav",
                                       "loop sounds/ring_outgoing.wav",
                                       "stop sounds/ring_outgoing.wav"}));

    // The shell's end stops everything.
    voice().set(VoicePhase::Connected, QStringLiteral("300"));
    EXPECT_EQ(shell->sounds().ringPlaying(), Sound::RingOutgoing);
    // Destroying the shell in the middle of a ring has to run the loop's stop function; a player
    // that outlives the shell would otherwise go on looping.
    shell.reset();
    EXPECT_EQ(clips->log.last(), u"stop sounds/ring_outgoing.wav");
}

TEST_F(AlertsFixture, TalkModeNoticeShowsForTwoSeconds)
{
    startAlerts();
    // The engine is idle at this point, so the notice follows from the signal alone and needs no
    // room.
    voice().switchMode(true);
    SnackBars *bars = SnackBars::find(shell->window());
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->shownText(), u"Mode: push to talk");
    EXPECT_EQ(bars->shownFor(), 2000ms);
    EXPECT_EQ(bars->shownIcon(), u"keyboard");
}

TEST_F(AlertsFixture, GamePickNoticeShowsOncePerPickAndGoesWithTheRoom)
{
    startAlerts();
    RoomGames games;
    // A second set of alerts beside the shell's own, built by hand so that the game actions are
    // the test's. It works on the same voice, sounds and popups, and it uses the games object
    // itself, which therefore is declared first and outlives it.
    ShellAlerts alerts(*shell, shell->workspace(), shell->voice(), shell->sounds(), shell->popups(), games);
    const QStringList &opened = games.opened;
    const QString room = QStringLiteral("103");
    // Not in the room, or only joining it: nothing.
    alerts.roomGame(room, QStringLiteral("2"), std::nullopt, QStringLiteral("p1"));
    voice().set(VoicePhase::Joining, room);
    alerts.roomGame(room, QStringLiteral("2"), std::nullopt, QStringLiteral("p1"));
    EXPECT_FALSE(alerts.openNotice());

    voice().set(VoicePhase::Connected, room);
    alerts.roomGame(room, QStringLiteral("1"), std::nullopt, QStringLiteral("p1"));   // me
    EXPECT_FALSE(alerts.openNotice());
    // The same pick "p1" was announced three times before and ignored each time: outside the room,
    // while joining, and when made by the own account. It shows now, so an ignored announcement
    // must not be remembered as shown.
    alerts.roomGame(room, QStringLiteral("2"), std::nullopt, QStringLiteral("p1"));
    // The notice's number doubles as the flag: zero means none is open, and a new number means a
    // new notice.
    const quint64 first = alerts.openNotice();
    ASSERT_TRUE(first);
    SnackBars *bars = SnackBars::find(shell->window());
    EXPECT_EQ(bars->shownText(), u"Two is looking for games in common");
    EXPECT_EQ(bars->shownAction(), u"Details");
    EXPECT_EQ(bars->shownFor(), 0ms);
    // The same pick again shows nothing new; another pick replaces the notice.
    alerts.roomGame(room, QStringLiteral("2"), std::nullopt, QStringLiteral("p1"));
    EXPECT_EQ(alerts.openNotice(), first);
    alerts.roomGame(room, QStringLiteral("2"), std::nullopt, QStringLiteral("p2"));
    EXPECT_NE(alerts.openNotice(), first);
    // The old notice was replaced rather than followed: nothing is left in the queue to come up
    // after this one.
    EXPECT_EQ(bars->waiting(), 0);

    bars->pressAction();
    // An announcement without a game is a pick, so Details opens the game pick of that room, and
    // pressing it also closes the notice.
    EXPECT_EQ(opened, QStringList{"pick 103"});
    EXPECT_FALSE(alerts.openNotice());

    // A team search for a game the catalog lacks, then the move to another room closes it.
    alerts.roomGame(room, QStringLiteral("3"), QStringLiteral("g9"), QStringLiteral("s1"));
    // The title is unset in this test, so the general word "Games" takes its place.
    EXPECT_EQ(bars->shownText(), u"Three is forming a team for Games");
    voice().set(VoicePhase::Connected, QStringLiteral("202"));
    EXPECT_FALSE(alerts.openNotice());
    EXPECT_TRUE(bars->shownText().isEmpty());
    // Back in the room, the same announcement may show again.
    voice().set(VoicePhase::Connected, room);
    // Within one stay in the room a repeated id is dropped, as with "p1" above. Leaving the room
    // forgets the ids, so "s1" opens a notice a second time.
    alerts.roomGame(room, QStringLiteral("3"), QStringLiteral("g9"), QStringLiteral("s1"));
    EXPECT_TRUE(alerts.openNotice());
}

TEST_F(AlertsFixture, DetailsAfterMovingRoomsDoesNothing)
{
    startAlerts();
    RoomGames games;
    // Only "s1" counts as kept, which lets the three announcements below take different ways
    // through Details.
    games.keptSearch = QStringLiteral("s1");
    games.title = QStringLiteral("Dota");
    ShellAlerts alerts(*shell, shell->workspace(), shell->voice(), shell->sounds(), shell->popups(), games);
    const QStringList &opened = games.opened;
    voice().set(VoicePhase::Connected, QStringLiteral("103"));
    alerts.roomGame(QStringLiteral("103"), QStringLiteral("2"), QStringLiteral("g1"),
                    QStringLiteral("s1"));
    SnackBars *bars = SnackBars::find(shell->window());
    EXPECT_EQ(bars->shownText(), u"Two is forming a team for Dota");
    bars->pressAction();
    EXPECT_EQ(opened, QStringList{"search 103"});

    // A search the store no longer keeps opens the room's place instead.
    alerts.roomGame(QStringLiteral("103"), QStringLiteral("2"), QStringLiteral("g1"),
                    QStringLiteral("s2"));
    bars->pressAction();
    EXPECT_EQ(shell->workspace().place().channelId(), u"103");

    alerts.roomGame(QStringLiteral("103"), QStringLiteral("2"), QStringLiteral("g1"),
                    QStringLiteral("s3"));
    // Writing the fields directly skips phaseChanged, so the notice for room 103 is still open
    // while the engine is already in 202. Details therefore has to compare the rooms when it is
    // pressed.
    voice().phase_ = VoicePhase::Connected;
    voice().channel = QStringLiteral("202");   // moved, not yet told
    bars->pressAction();
    EXPECT_EQ(opened, QStringList{"search 103"});
}

// Without the game pick and the search panel, Details of either notice opens the room itself.
TEST_F(AlertsFixture, DetailsWithoutTheTeamScreensOpensTheRoom)
{
    startAlerts();
    RoomGames games;
    games.offered = false;
    // The search is kept, so what sends Details to the room is the panel's not being offered, not
    // a missing search.
    games.keptSearch = QStringLiteral("s1");
    ShellAlerts alerts(*shell, shell->workspace(), shell->voice(), shell->sounds(), shell->popups(), games);
    voice().set(VoicePhase::Connected, QStringLiteral("103"));
    SnackBars *bars = nullptr;
    // No game stands for a pick and "g1" for a team search, so both kinds of notice go through the
    // same fallback.
    for (const std::optional<QString> &game : {std::optional<QString>(), std::optional<QString>("g1")}) {
        // Moves the place away from room 103 before each round; otherwise the second round would
        // pass on the place left by the first.
        shell->workspace().place().openGuild(QStringLiteral("20"));
        alerts.roomGame(QStringLiteral("103"), QStringLiteral("2"), game, QStringLiteral("s1"));
        bars = SnackBars::find(shell->window());
        ASSERT_TRUE(bars);
        bars->pressAction();
        EXPECT_EQ(shell->workspace().place().channelId(), u"103") << game.value_or("pick").toStdString();
        EXPECT_TRUE(games.opened.isEmpty());
    }
}

} // namespace

namespace {

TEST_F(AlertsFixture, PopupsStandAtTheTopRightOfTheWindow)
{
    startAlerts(1200);
    countAlerts();
    arrive(messageFrom("901", "300", "psst"), QStringLiteral("300"));
    ASSERT_TRUE(waitUntil([&] { return shell->popupStack().cards().size() == 1; }));
    FloatingCard *card = shell->popupStack().cards().first();
    ASSERT_TRUE(waitUntil([&] { return card->isVisible(); }));
    EXPECT_EQ(card->mapTo(shell.get(), QPoint()).y(), 60);
    // The card's right edge, measured in the shell's coordinates, stands 16 from the window's:
    // 1200 - 16 = 1184. With a width of 360 its left edge is at 824.
    EXPECT_EQ(card->mapTo(shell.get(), QPoint(card->width(), 0)).x(), 1200 - 16);
    EXPECT_EQ(card->width(), 360);
    // Its going empties the column.
    shell->popups().remove(shell->popups().popups().first());
    // Checked without a wait: removing the popup from the list has to hide its card within the
    // same call.
    EXPECT_FALSE(card->isVisible());
}

} // namespace

} // namespace tarvolin
