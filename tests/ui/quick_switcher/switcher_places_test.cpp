// The places the quick switcher offers, read from the store, and where each one goes.
#include "ui/quick_switcher/switcher_fixture.h"

#include "l10n/active_language.h"
#include "support/named_cases.h"
#include "ui/quick_switcher/switcher_places.h"

namespace {

QString summary(const SwitcherPlace &place)
{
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

const OpenCase kOpens[] = {
    {"conversation_on_home", 0, "home 300"},
    {"server_channel_on_its_server", 5, "20 201"},
};

INSTANTIATE_TEST_SUITE_P(Switcher, SwitcherOpens, testing::ValuesIn(kOpens), CaseName());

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
    const QList<SwitcherPlace> places = switcherPlaces(*store);
    store.reset();
    for (const SwitcherPlace &place : places)
        EXPECT_NO_THROW(runTask(place.open()));
    EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/private-channels").isEmpty());
}

}  // namespace
