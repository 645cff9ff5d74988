// The places the quick switcher offers, read from the store, and where each one goes.
#include "ui/quick_switcher/switcher_fixture.h"

#include "l10n/active_language.h"
#include "state/store/place.h"
#include "support/named_cases.h"
#include "ui/quick_switcher/switcher_places.h"

namespace tarvolin {

namespace {

// Turns places into lines of text so that a whole list can be compared at once, with a "-" where a
// place has no id. The tests read the store that the fixture has filled, check the order and
// wording of the rows, then run the rows' open actions and look at the store's place or at the
// requests the backend got. The last group keeps a SwitcherPlaceList, dispatches one event and
// holds the list against a fresh read. Event cases also state whether the list's storage may be
// replaced.
QString summary(const SwitcherPlace &place)
{
    // The flags join in a fixed order: unread, muted, mentions. Channel 201 has unread messages
    // but is muted, and its expected line says just "muted", so a muted place must not report
    // itself unread.
    QStringList flags;
    if (place.unread)
        flags << "unread";
    if (place.muted)
        flags << "muted";
    if (place.mentions > 0)
        flags << "@" + QString::number(place.mentions);
    return QStringList{place.id.value_or("-"), place.icon, place.name, place.detail, flags.join(',')}.join(" | ");
}

using SwitcherPlaces = SwitcherFixture;

// Voice channels 103 and 202 give no row. Four shares the group 301 with the account and still
// gets a friend row, since a group does not count as a conversation with that friend.
TEST_F(SwitcherPlaces, ConversationsThenTextChannelsThenFriendsWithoutAConversation)
{
    QStringList shown;
    for (const SwitcherPlace &place : switcherPlaces(*store))
        shown << summary(place);
    // The request 302 is left out, and so is its friend Five: a one-to-one conversation of any
    // state counts. Two talks in 300; Six is not a friend.
    EXPECT_EQ(shown, QStringList({
                         "300 | chat | Two | Direct messages | ",
                         "301 | users | Raid night | Group | ",
                         "101 | hash | c101 | Server 10 | ",
                         "102 | hash | c102 | Server 10 | @3",
                         "104 | hash | c104 | Server 10 | unread",
                         "201 | hash | c201 | Server 20 | muted",
                         "- | user | Four | @four | ",
                     }));

    // The active language is shared by the whole process, so it is put back before the checks. The
    // details stay Russian after that because their text was fixed when the list was read.
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    const QList<SwitcherPlace> russian = switcherPlaces(*store);
    ActiveLanguage::instance().setStoredLocale({});
    EXPECT_EQ(russian.at(0).detail, u"Личные сообщения");
    EXPECT_EQ(russian.at(1).detail, u"Группа");
}

struct OpenCase {
    const char *name;
    int place;   // index among the places
    QString expected;   // home, server and channel afterwards
};

class SwitcherOpens : public SwitcherFixture, public testing::WithParamInterface<OpenCase> {};

TEST_P(SwitcherOpens, GoThroughTheStore)
{
    backend.on("POST", "/api/v1/private-channels",
               FakeReply::json(200, conversationJson("304", "0", kMe + "," + memberJson("4", "Four"))));
    const QList<SwitcherPlace> places = switcherPlaces(*store);
    runTask(places.at(GetParam().place).open());
    const Place &place = store->place();
    const QString channel = place.channelId().value_or("-");
    EXPECT_EQ(place.home() ? "home " + channel : place.guildId().value_or("-") + " " + channel, GetParam().expected);
}

// The indexes follow the order the first test pins down: 300, 301, 101, 102, 104, 201, Four. Index
// 5 is therefore channel 201; a change to the fixture's places shifts these numbers.
const OpenCase kOpens[] = {
    {"conversation_on_home", 0, "home 300"},
    {"server_channel_on_its_server", 5, "20 201"},
};

INSTANTIATE_TEST_SUITE_P(Switcher, SwitcherOpens, testing::ValuesIn(kOpens), CaseName());

// Friends come last in the list, so last() is Four's row. The reply makes 304 a one-to-one
// conversation with Four, which removes that row and leaves channel 201, a hash row, at the end.
TEST_F(SwitcherPlaces, AFriendIsReachedByAskingForTheirConversation)
{
    backend.on("POST", "/api/v1/private-channels",
               FakeReply::json(200, conversationJson("304", "0", kMe + "," + memberJson("4", "Four"))));
    runTask(switcherPlaces(*store).last().open());
    const QList<FakeRequest> asked = backend.requestsTo("POST", "/api/v1/private-channels");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().body, R"({"recipient_ids":["4"]})");
    // Now that the conversation is there, the friend's own row is gone.
    EXPECT_EQ(switcherPlaces(*store).last().icon, u"hash");
}

TEST_F(SwitcherPlaces, OpenActionsDoNothingOnceTheStoreIsGone)
{
    // The list is taken while the store lives and outlasts it, as it would in a window still open
    // when the account goes.
    const QList<SwitcherPlace> places = switcherPlaces(*store);
    store.reset();
    for (const SwitcherPlace &place : places)
        EXPECT_NO_THROW(runTask(place.open()));
    // Four's row is the one that would send this request, so an empty list shows that its action
    // stopped before asking.
    EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/private-channels").isEmpty());
}

// The kept list follows the store's events into what a fresh read gives: a count changes its
// place, a conversation that moved moves its place, anything else reads the list again.
struct FollowCase
{
    const char *name;
    const char *t;
    const char *d;
    bool readAgain;   // whether the list was read whole again
};

// In the second case message 950 is newer than the 900 of conversation 300, so the group 301
// passes it and becomes the first row. In the third, reading up to 500 reaches the last message of
// 104 and clears its unread mark.
const FollowCase kFollows[] = {
    {"message_in_a_channel", "MESSAGE_CREATE", R"({"id":"510","channel_id":"101","author_id":"2","author_name":"A","content":"<@1>","created_at":"2026-01-02T03:04:05Z"})", false},
    {"message_moves_the_group_up", "MESSAGE_CREATE", R"({"id":"950","channel_id":"301","author_id":"3","author_name":"A","content":"x","created_at":"2026-01-02T03:04:05Z"})", false},
    {"read", "READ", R"({"channel_id":"104","message_id":"500"})", false},
    {"muted", "NOTIFY_UPDATE", R"({"target_id":"102","level":"all","muted_until":"9999-12-31T00:00:00Z"})", false},
    {"new_friend", "RELATIONSHIP_UPDATE", R"({"account_id":"7","username":"seven","display_name":"Seven","kind":"friend"})", true},
    {"conversation_gone", "PRIVATE_CHANNEL_DELETE", R"({"channel_id":"300"})", true},
    {"server_gone", "GUILD_LEAVE", R"({"guild_id":"20"})", true},
};

class SwitcherFollows : public SwitcherFixture, public testing::WithParamInterface<FollowCase> {};

TEST_P(SwitcherFollows, TheStoreIntoWhatAFreshReadGives)
{
    SwitcherPlaceList kept(*store);
    // The address of the list's storage tells an edit in place from a new list. Keep no copy of
    // the list here: Qt shares the storage between copies, and the next edit would then detach to
    // a new address.
    const void *before = kept.places().constData();
    int told = 0;
    QObject::connect(&kept, &SwitcherPlaceList::changed, &kept, [&] { ++told; });
    dispatch(QString::fromLatin1(GetParam().t), GetParam().d);
    // The number of signals is left open; one event may announce itself more than once.
    EXPECT_GE(told, 1);
    QStringList fresh;
    for (const SwitcherPlace &place : switcherPlaces(*store))
        fresh << summary(place);
    const QList<SwitcherPlace> &places = kept.places();
    EXPECT_EQ(places.constData() != before, GetParam().readAgain);
    QStringList shown;
    for (const SwitcherPlace &place : places)
        shown << summary(place);
    EXPECT_EQ(shown, fresh);
}

INSTANTIATE_TEST_SUITE_P(Switcher, SwitcherFollows, testing::ValuesIn(kFollows), CaseName());

}  // namespace

} // namespace tarvolin
