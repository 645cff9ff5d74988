/*
 * Checks that private conversations stay ordered by their last message, newest first, and that
 * looking one up by id always gives its current row. Tests load a READY, change the list through
 * dispatched events or take(), and compare the ids in order. They then compare the address a
 * lookup returns with the address of the row itself, which catches an index that was not updated
 * when rows moved.
 */
#include "state/workspace_fixture.h"

#include "state/store/conversations.h"
#include "support/named_cases.h"

#include <utility>
#include <vector>

namespace tarvolin {

namespace {

// Conversations 401 to 405 with last messages 900, 800, 800, 700 and 600: 402 and 403 tie.
QByteArray fiveConversations()
{
    const std::pair<QByteArray, QByteArray> rows[] = {
        {"401", "900"}, {"402", "800"}, {"403", "800"}, {"404", "700"}, {"405", "600"}};
    QByteArrayList conversations;
    for (const auto &[id, last] : rows)
        conversations << conversationJson(id, last, kMe);
    return readyJson(kGuilds, R"("private_channels":[)" + conversations.join(',') + "]");
}

// Gives the ids in list order as one string, such as "401 402 403", so a failed comparison shows
// the whole order at once.
QString order(const Workspace &s)
{
    QStringList ids;
    for (const Conversation &c : s.conversations().list())
        ids << c.channel.id;
    return ids.join(' ');
}

struct Event
{
    const char *t;
    QByteArray d;
};

Event created(const QByteArray &id, const QByteArray &channel)
{
    return {"MESSAGE_CREATE", messageJson(id, channel)};
}

// Carries the whole conversation, so it can lower the last message of a known one or bring in one
// that is not listed yet.
Event updated(const QByteArray &channel, const QByteArray &last)
{
    return {"PRIVATE_CHANNEL_UPDATE", conversationJson(channel, last, kMe)};
}

Event deleted(const QByteArray &channel)
{
    return {"PRIVATE_CHANNEL_DELETE", R"({"channel_id":")" + channel + R"("})"};
}

struct OrderCase
{
    const char *name;
    std::vector<Event> events;
    QString expected;
};

// A row passes only rows that differ from it: 403 at 850 passes 402 at 800, 405 raised to 800
// stops below 402 and 403, and 401 lowered to 800 stays above them. Ids compare as numbers, since
// 1000 has to beat 900 and would not as text. After a removal the rows below shift up, so later
// moves must still find theirs: without 402, 405 goes first, then 403 passes it, giving "403 405
// 401 404".
const OrderCase kOrders[] = {
    {"new_in_last_goes_first", {created("1000", "405")}, "405 401 402 403 404"},
    {"new_in_first_stays", {created("950", "401")}, "401 402 403 404 405"},
    {"new_in_middle_passes_older", {created("850", "404")}, "401 404 402 403 405"},
    {"older_message_moves_nothing", {created("650", "404")}, "401 402 403 404 405"},
    {"second_of_a_tie_passes_the_first", {created("850", "403")}, "401 403 402 404 405"},
    {"reaching_a_tie_stays_after_it", {created("800", "405")}, "401 402 403 405 404"},
    {"update_to_older_moves_down", {updated("401", "650")}, "402 403 404 401 405"},
    {"update_down_to_a_tie_stays_before_it", {updated("401", "800")}, "401 402 403 404 405"},
    {"new_conversation_takes_its_place", {updated("406", "750")}, "401 402 403 406 404 405"},
    {"moves_after_a_removal",
     {deleted("402"), created("1000", "405"), created("1001", "403")},
     "403 405 401 404"},
    {"several_in_turn",
     {created("1000", "404"), created("1001", "405"), created("1002", "404")},
     "404 405 401 402 403"},
};

class WorkspaceConversations : public WorkspaceFixture
{
};

class WorkspaceConversationOrder : public WorkspaceFixture,
                                   public testing::WithParamInterface<OrderCase>
{
};

// Moving one conversation gives the order a full sort gives, and every row is found at once.
TEST_P(WorkspaceConversationOrder, MatchesAFullSortAndFindsEveryRow)
{
    ready(fiveConversations());
    for (const Event &e : GetParam().events)
        dispatch(e.t, e.d);
    EXPECT_EQ(order(*store), GetParam().expected);

    Conversations &conversations = store->conversations();
    const QList<Conversation> &list = conversations.list();
    for (qsizetype row = 0; row < list.size(); ++row) {
        const QString &id = list[row].channel.id;
        // Equal addresses mean the lookup gave this very row; a stale row number would give a
        // neighbour.
        EXPECT_EQ(conversations.find(id), &list[row]) << id.toStdString();
        EXPECT_EQ(conversations.channelOf(id), &list[row].channel) << id.toStdString();
    }
    // A removed conversation is no longer found.
    for (const QString id : {"401", "402", "403", "404", "405", "406"})
        EXPECT_EQ(conversations.isConversation(id), GetParam().expected.contains(id))
            << id.toStdString();

    // A full sort must change nothing. This covers ties too, so the sort has to leave equal rows
    // in the order the single moves gave them.
    conversations.sort();
    EXPECT_EQ(order(*store), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceConversationOrder, testing::ValuesIn(kOrders),
                         CaseName());

// READY's conversations in any order come out newest first, ties in the order sent, each found in
// its row.
TEST_F(WorkspaceConversations, ReadyInAnyOrderIsSortedNewestFirst)
{
    struct Sent
    {
        QByteArrayList lastMessages;   // of conversations 401, 402, ... in the order sent
        QString expected;
    };
    // In the first row 401 to 405 get 600, 800, 900, 700 and 800. That puts 403 first, then 402
    // before 405 because it was sent earlier, then 404 and 401.
    const Sent orders[] = {
        {{"600", "800", "900", "700", "800"}, "403 402 405 404 401"},
        {{"100", "200", "300", "400", "500"}, "405 404 403 402 401"},
        {{"500", "100", "400", "200", "300"}, "401 403 405 404 402"},
        {{"700", "700", "700"}, "401 402 403"},
    };
    // Each READY replaces the list of the one before, so the last one, with three conversations,
    // must leave no trace of 404 and 405.
    for (const Sent &sent : orders) {
        QByteArrayList conversations;
        for (qsizetype i = 0; i < sent.lastMessages.size(); ++i)
            conversations << conversationJson(QByteArray::number(401 + i), sent.lastMessages[i], kMe);
        ready(readyJson(kGuilds, R"("private_channels":[)" + conversations.join(',') + "]"));
        EXPECT_EQ(order(*store), sent.expected);
        const QList<Conversation> &list = store->conversations().list();
        // Has to loop by reference, because the check compares the address of the row in the list.
        for (const Conversation &c : list)
            EXPECT_EQ(store->conversations().find(c.channel.id), &c) << c.channel.id.toStdString();
    }
}

// A conversation opened from the server's answer goes first and is found in its new row, as are
// the rows it pushed down.
TEST_F(WorkspaceConversations, TakenConversationIsFoundFirst)
{
    ready(fiveConversations());
    Conversations &conversations = store->conversations();
    // Returns true for a conversation that was not listed. 406 goes to the top although its last
    // message, 100, is the oldest.
    EXPECT_TRUE(conversations.take(
        Conversation::fromJson(JsonValue::parse(conversationJson("406", "100", kMe)), "1")));
    // 404 is already listed, so the result is false and its row does not move.
    EXPECT_FALSE(conversations.take(
        Conversation::fromJson(JsonValue::parse(conversationJson("404", "100", kMe)), "1")));
    EXPECT_EQ(order(*store), "406 401 402 403 404 405");
    const QList<Conversation> &list = conversations.list();
    for (qsizetype row = 0; row < list.size(); ++row)
        EXPECT_EQ(conversations.find(list[row].channel.id), &list[row]);

    // At 850, 405 passes 404, 403 and 402 but stops below 401 at 900. It therefore lands in row 2,
    // and 406 keeps the top row despite its older message.
    dispatch("MESSAGE_CREATE", messageJson("850", "405"));
    EXPECT_EQ(order(*store), "406 401 405 402 403 404");
    EXPECT_EQ(conversations.find("405"), &conversations.list()[2]);
    EXPECT_EQ(conversations.find("406"), &conversations.list()[0]);
}

} // namespace

} // namespace tarvolin
