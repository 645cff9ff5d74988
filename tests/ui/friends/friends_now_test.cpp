// The Now panel: who is live, which rooms hold friends and what friends play, worked out from
// the store, and the play times moving on with a fed clock.
#include "friends_fixture.h"

#include "ui/common/avatar.h"
#include "ui/common/elided_label.h"
#include "ui/friends/friends_now.h"

#include "support/named_cases.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace tarvolin {

namespace {

// A fixed time handed to the code under test keeps orders and durations exact whatever the real
// clock says.
const QDateTime kNow = QDateTime::fromString("2026-12-27T12:00:00Z", Qt::ISODate);

// Builds the `rest` argument of presenceJson, which puts the comma before it, so the result must
// not start with one. Empty arguments leave their key out altogether: playing("Go") gives only the
// activity, with no game id and no start.
QByteArray playing(const QByteArray &activity, const QByteArray &gameId = {}, const QByteArray &since = {})
{
    QByteArray rest = R"("activity":")" + activity + '"';
    if (!gameId.isEmpty())
        rest += R"(,"game_id":")" + gameId + '"';
    if (!since.isEmpty())
        rest += R"(,"activity_since":")" + since + '"';
    return rest;
}

// Only the start differs between streams, since it alone decides their order. The result goes into
// presenceJson as `rest`, like that of playing.
QByteArray streaming(const QByteArray &started)
{
    return R"("stream":{"login":"l","title":"t","started_at":")" + started + R"("})";
}

// Accounts 2, 3 and 4 are friends and 6 has merely asked. Account 5 is left out on purpose, so the
// tests can use it as a stranger whose presence is known.
const QByteArrayList kFriends{relationJson("2", "Two", "friend"), relationJson("3", "Three", "friend"),
                              relationJson("4", "Four", "friend"), relationJson("6", "Six", "incoming")};

struct GameCase
{
    const char *name;
    QByteArrayList presences;
    QStringList games;   // name: players in order
};

// In the longest-playing row, with now at 12:00, 3 began at 11:00, 2 has no start and counts as
// 12:00, and 4 claims 13:00, so the order is 3 2 4. In the last row Chess would lead by name, so
// Zork coming first shows that two players outweigh the alphabet.
const GameCase kGames[] = {
    {"same_id_other_text_one_card_named_by_the_first",
     {presenceJson("2", "online", playing("Chess", "g1")), presenceJson("3", "online", playing("Chess 2", "g1"))},
     {"Chess: 2 3"}},
    {"same_text_other_case_one_card",
     {presenceJson("2", "online", playing("Go")), presenceJson("3", "idle", playing("GO"))}, {"Go: 2 3"}},
    {"offline_and_strangers_do_not_count",
     {presenceJson("2", "offline", playing("Go")), presenceJson("6", "online", playing("Go")),
      presenceJson("5", "online", playing("Go"))},
     {}},
    {"longest_playing_first_missing_start_counts_as_now",
     {presenceJson("2", "online", playing("Go")), presenceJson("3", "online", playing("Go", {}, "2026-12-27T11:00:00Z")),
      presenceJson("4", "online", playing("Go", {}, "2026-12-27T13:00:00Z"))},
     {"Go: 3 2 4"}},
    {"most_players_then_name",
     {presenceJson("2", "online", playing("Zork")), presenceJson("3", "online", playing("Chess")),
      presenceJson("4", "online", playing("Zork"))},
     {"Zork: 2 4", "Chess: 3"}},
};

class NowGames : public FriendsFixture, public testing::WithParamInterface<GameCase> {};

TEST_P(NowGames, GroupByGameOrActivity)
{
    readyWith(kFriends, GetParam().presences);
    QStringList games;
    // Flattening a game to "name: ids" lets one comparison cover the grouping, the name chosen,
    // the order of the players and the order of the games.
    for (const NowGame &game : nowGames(*store, kNow)) {
        QStringList players;
        for (const NowPlayer &player : game.people)
            players << player.accountId;
        games << game.name + ": " + players.join(' ');
    }
    EXPECT_EQ(games, GetParam().games);
}

INSTANTIATE_TEST_SUITE_P(FriendsNow, NowGames, testing::ValuesIn(kGames), CaseName());

TEST_F(FriendsFixture, NowLiveTakesFriendsNotOfflineEarliestFirst)
{
    // The two that must be left out have the earliest starts: 5, a stranger, at 08:00 and 4,
    // offline, at 09:00. Either would head the list if let through. Of the rest, 3 at 10:00 comes
    // before 2 at 11:00.
    readyWith(kFriends, {presenceJson("2", "online", streaming("2026-12-27T11:00:00Z")),
                         presenceJson("3", "online", streaming("2026-12-27T10:00:00Z")),
                         presenceJson("4", "offline", streaming("2026-12-27T09:00:00Z")),
                         presenceJson("5", "online", streaming("2026-12-27T08:00:00Z"))});
    QStringList live;
    for (const NowLive &one : nowLive(*store))
        live << one.accountId;
    EXPECT_EQ(live, (QStringList{"3", "2"}));
}

QByteArray voiceStates(const QByteArrayList &states)
{
    return R"("voice_states":[)" + states.join(',') + "]";
}

// The guild is always 10, the one readyWithRoom builds, so only the channel decides whether a
// state lands in a known room. The streaming key is written only when true.
QByteArray inVoice(const QByteArray &account, const QByteArray &channel, bool streams = false)
{
    return R"({"guild_id":"10","account_id":")" + account + R"(","channel_id":")" + channel + '"'
           + (streams ? R"(,"streaming":true)" : "") + "}";
}

class NowRooms : public FriendsFixture
{
protected:
    // The server has one text channel, 101, and one voice channel, 103. Only 2 has a presence, so
    // the other friends in a room are there through their voice state alone.
    void readyWithRoom(const QByteArrayList &states)
    {
        const QByteArray guild = guildJson("10", {channelJson("101", "text", 1), channelJson("103", "voice", 3)},
                                           voiceStates(states));
        readyWith(kFriends, {presenceJson("2", "online")}, {guild});
    }

    // The inputs point at this fixture's voice and counter, so a panel made from them must not
    // outlive it. The tests keep theirs as locals, which end first.
    FriendsNow::Inputs inputs() { return {.voice = &voice, .onOpened = [this] { ++opened; }}; }

    TestVoice voice;
    int opened = 0;
};

TEST_F(NowRooms, OneFriendAndThreeOthersFriendFirstAllNamed)
{
    // The friend, 2, is third among the states of room 103, so finding it first shows that friends
    // are moved to the front. The second state of 7 names a channel the guild does not have.
    readyWithRoom({inVoice("7", "103"), inVoice("8", "103"), inVoice("2", "103"), inVoice("9", "103"),
                   inVoice("7", "104")});
    const QList<NowRoom> rooms = nowRooms(*store);
    ASSERT_EQ(rooms.size(), 1);   // 104 is no channel of the server
    QStringList people;
    for (const VoiceState &state : rooms[0].people)
        people << state.accountId;
    EXPECT_EQ(people, (QStringList{"2", "7", "8", "9"}));
}

TEST_F(NowRooms, WithoutAFriendNoRoom)
{
    readyWithRoom({inVoice("7", "103"), inVoice("8", "103")});
    EXPECT_TRUE(nowRooms(*store).isEmpty());
}

TEST_F(NowRooms, SevenPeopleShowFiveFacesAndEveryName)
{
    // Seven people are two more than the faces shown, and 3 is the only one streaming. The names
    // must still cover all seven.
    readyWithRoom({inVoice("2", "103"), inVoice("3", "103", true), inVoice("4", "103"), inVoice("5", "103"),
                   inVoice("7", "103"), inVoice("8", "103"), inVoice("9", "103")});
    FriendsNow now(*store, inputs(), nullptr, [] { return kNow; });
    EXPECT_EQ(now.sections(), QStringList{"In voice"});
    auto *faces = now.findChild<QWidget *>("faces");
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(faces->width(), 116);
    EXPECT_EQ(faces->findChildren<Avatar *>().size(), 5);
    auto *who = now.findChild<QLabel *>("who");
    ASSERT_NE(who, nullptr);
    // Seven names joined by ", " have six separators. The screen sharing note follows " · " and
    // adds none.
    EXPECT_EQ(who->text().count(", "), 6);
    EXPECT_TRUE(who->text().endsWith(" · Three is sharing a screen")) << who->text().toStdString();
}

TEST_F(NowRooms, JoinJoinsOpensAndTellsThePageButNotWhenAlreadyInside)
{
    readyWithRoom({inVoice("2", "103")});
    FriendsNow now(*store, inputs(), nullptr, [] { return kNow; });
    QPushButton *join = now.findChild<QPushButton *>();   // the first build's only button
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->text(), "Join");
    join->click();
    // The join is not expected to have reached the voice object when click returns, so it is
    // polled before the store's place and the callback count are checked.
    ASSERT_TRUE(waitUntil([&] { return !voice.joins.isEmpty(); }));
    EXPECT_EQ(voice.joins, QStringList{"103"});
    EXPECT_EQ(store->place().channelId(), "103");
    EXPECT_EQ(opened, 1);
    // Being inside the room is set by hand, and rebuild then makes the cards again from that
    // state.
    voice.room = "103";
    now.rebuild();
    // The cards of earlier builds are hidden at once and deleted later.
    const QList<QPushButton *> buttons = now.findChildren<QPushButton *>();
    // The panel itself is never shown here, so isVisible would be false for any button.
    // isVisibleTo asks whether the button would show if its window did, which tells hidden old
    // cards from live ones.
    EXPECT_TRUE(std::none_of(buttons.begin(), buttons.end(), [](const QPushButton *b) { return b->isVisibleTo(b->window()); }));
}

TEST_F(FriendsFixture, NowCountsPlayersAndMovesPlayTimesOnWithTheClock)
{
    readyWith(kFriends, {presenceJson("2", "online", playing("Go", {}, "2026-12-27T11:00:00Z")),
                         presenceJson("3", "online", playing("Go")), presenceJson("4", "online", playing("Chess"))});
    // The panel's clock reads this variable by reference, so moving it forward below changes what
    // the same panel takes for now.
    QDateTime clock = kNow;
    FriendsNow now(*store, {}, nullptr, [&clock] { return clock; });
    EXPECT_EQ(now.tick().interval(), 60000);
    EXPECT_EQ(now.sections(), QStringList{"Playing"});
    QStringList counts;
    for (const ElidedLabel *count : now.findChildren<ElidedLabel *>("count"))
        counts << count->text();
    // Sorting frees the check from the order in which the cards were built. Go has 2 and 3, which
    // makes room for a party, and Chess has 4 alone.
    counts.sort();
    EXPECT_EQ(counts, (QStringList{"1 friend", "Room for a party · 2 friends"}));
    // From 11:00 to 12:00 is 60 minutes, written with its zero minutes. After the clock moves 25
    // minutes on, the same start gives 85 minutes, or 1 h 25 min. A player without a start gets an
    // empty text, not a zero time.
    EXPECT_EQ(now.playTime({"2", QDateTime::fromString("2026-12-27T11:00:00Z", Qt::ISODate)}), "1 h 0 min");
    EXPECT_EQ(now.playTime({"3", std::nullopt}), "");
    clock = clock.addSecs(25 * 60);
    EXPECT_EQ(now.playTime({"2", QDateTime::fromString("2026-12-27T11:00:00Z", Qt::ISODate)}), "1 h 25 min");
}

// Only friends' presences show in the panel: a friend's change makes the cards again, while a
// stranger's or a requester's leaves them as they are.
struct PresenceChangeCase
{
    const char *name;
    const char *account;
    bool rebuilds;
};

const PresenceChangeCase kPresenceChanges[] = {
    {"friend", "3", true},
    {"stranger", "5", false},
    {"incoming_request", "6", false},
};

class NowPresences : public FriendsFixture, public testing::WithParamInterface<PresenceChangeCase>
{
};

TEST_P(NowPresences, RebuildForFriendsAlone)
{
    const PresenceChangeCase &c = GetParam();
    readyWith(kFriends, {presenceJson("2", "online", playing("Go"))});
    FriendsNow now(*store, {}, nullptr, [] { return kNow; });
    // Taken before the change, so it belongs to the first build. The QPointer turns null if that
    // label is deleted, which lets the check below ask about it without touching freed memory.
    const QPointer<ElidedLabel> count = now.findChild<ElidedLabel *>("count");
    ASSERT_TRUE(count);
    // Cards of an earlier build are hidden at once.
    const auto rebuilt = [&] { return !count || !count->isVisibleTo(&now); };
    dispatch("PRESENCE_UPDATE", presenceJson(c.account, "online", playing("Go")));
    // A rebuild may come a little after the dispatch, so it is waited for. Where none should come
    // there is nothing to wait on, and the 50 ms give an unwanted one time to show itself.
    if (c.rebuilds)
        EXPECT_TRUE(waitUntil(rebuilt));
    else
        QTest::qWait(50);
    EXPECT_EQ(rebuilt(), c.rebuilds);
}

INSTANTIATE_TEST_SUITE_P(FriendsNow, NowPresences, testing::ValuesIn(kPresenceChanges), CaseName());

TEST_F(FriendsFixture, NowIsQuietWithNobodyActive)
{
    // Being online is not activity: without a game, a stream or a voice state the panel has no
    // card to show.
    readyWith(kFriends, {presenceJson("2", "online")});
    FriendsNow now(*store, {}, nullptr, [] { return kNow; });
    EXPECT_TRUE(now.isQuiet());
    QStringList texts;
    for (const QLabel *label : now.findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("It's quiet now"));
}

} // namespace

} // namespace tarvolin
