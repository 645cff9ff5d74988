/*
 * Builds READY messages as JSON text and checks that ReadySnapshot::fromJson gives the same
 * snapshot, or fails with the same error, whatever number of threads it is given. wellFormed()
 * makes a valid set of lists, a test alters them where it needs to, readyJson() puts them into one
 * document and read() turns that into a snapshot. Where a test compares thread counts with each
 * other, the reading on one thread is the reference.
 */
#include "state/store/ready_snapshot.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvolin;

namespace {

// The lists of a READY, as JSON texts; the rest is fixed.
struct ReadyLists
{
    // Each element is the text of one JSON value, so a test can swap a single entry for a
    // malformed one by its index.
    std::vector<std::string> guilds;
    std::vector<std::string> presences;
    std::vector<std::string> relationships;
    std::vector<std::string> conversations;
    std::string presencesList;   // the presences' value as a whole when not empty
    // Whole JSON values rather than lists of entries, so a fault can replace the list itself, as
    // "calls" with a string.
    std::string notifications = "[]";
    std::string calls = "[]";
};

std::string joined(const std::vector<std::string> &items)
{
    // The comma goes before every item but the first, so no items give "[]" and two give "[a,b]".
    std::string json = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        json += (i ? "," : "") + items[i];
    return json + "]";
}

std::string readyJson(const ReadyLists &lists)
{
    // The order of the keys here is not the order of reading: guilds stand first in the text, yet
    // the fault cases expect a bad notification or call to be reported ahead of a bad server.
    return R"({"me":{"id":"1","username":"me","display_name":"Me","status":"online"},"guilds":)" + joined(lists.guilds)
           + R"(,"notifications":)" + lists.notifications + R"(,"calls":)" + lists.calls
           + R"(,"relationships":)" + joined(lists.relationships) + R"(,"private_channels":)"
           + joined(lists.conversations) + R"(,"presences":)"
           + (lists.presencesList.empty() ? joined(lists.presences) : lists.presencesList) + "}";
}

std::string guild(int g)
{
    // The one channel's id is the server's with a 0 appended: guild(2) is server 1002 with channel
    // 10020, so no two servers made here share a channel.
    const std::string id = std::to_string(1000 + g);
    return R"({"guild":{"id":")" + id + R"(","name":"Server )" + id + R"(","owner_id":"1"},)"
           + R"("member_count":3,"permissions":["invite"],"channels":[{"id":")" + id
           + R"(0","name":"general","kind":"text","position":0}],"roles":[]})";
}

std::string presence(const std::string &accountId, const char *status, const char *activity = nullptr)
{
    std::string json = R"({"account_id":")" + accountId + R"(","status":")" + status + '"';
    // Without an activity the key is left out altogether; it is not written as null.
    if (activity)
        json += R"(,"activity":")" + std::string(activity) + '"';
    return json + "}";
}

std::string person(int i)
{
    // The same text serves as a relationship and as the member of a conversation, so person(i) in
    // both places is one account with equal texts.
    return R"({"account_id":")" + std::to_string(500 + i) + R"(","username":"user)" + std::to_string(i)
           + R"(","display_name":"User","kind":"friend"})";
}

std::string conversation(int i)
{
    return R"({"id":")" + std::to_string(700 + i) + R"(","kind":"direct","members":[)" + person(i)
           + "]}";
}

ReadyLists wellFormed()
{
    // Makes 7 servers, 13 presences for 12 accounts, 3 relationships and 3 conversations. The
    // fault cases address entries by index, up to guilds[6] and presences[12], so these counts
    // can't shrink without changing them too.
    ReadyLists lists;
    for (int g = 0; g < 7; ++g)
        lists.guilds.push_back(guild(g));
    // Account 5 twice, far apart, so that its two presences fall into different parts.
    const char *activities[] = {"Chess", "Go", nullptr};
    // Account 5 gets "idle" and, as 5 % 3 is 2, no activity here; its second presence below is
    // "busy" with "Darts", so the two can be told apart.
    for (int p = 0; p < 11; ++p)
        lists.presences.push_back(presence(std::to_string(p), p % 2 ? "idle" : "online", activities[p % 3]));
    // An account id that is no number, to see that ids are taken as text.
    lists.presences.push_back(presence("abc", "busy", "Go"));
    lists.presences.push_back(presence("5", "busy", "Darts"));
    for (int i = 0; i < 3; ++i) {
        lists.relationships.push_back(person(i));
        lists.conversations.push_back(conversation(i));
    }
    return lists;
}

ReadySnapshot read(const std::string &json, unsigned threads)
{
    // The text is parsed before the thread count comes into play; only the reading of the parsed
    // value is given it.
    return ReadySnapshot::fromJson(JsonValue::parse(json.c_str()), threads);
}

// One thread is left out because it is the reference. Neither 7 servers nor 13 presences divide
// evenly by 2, 3 or 4, and 16 is more than either list has entries.
const unsigned kThreads[] = {2, 3, 4, 16};

TEST(ReadySnapshot, ReadsTheSameOnAnyNumberOfThreads)
{
    const std::string json = readyJson(wellFormed());
    const ReadySnapshot alone = read(json, 1);
    ASSERT_EQ(alone.guilds.size(), 7);
    // Thirteen entries were sent, but account 5 counts once.
    ASSERT_EQ(alone.presences.size(), 12);
    // The later presence of an account wins. The loop below compares each activity with this
    // reading, which extends the rule to the other thread counts.
    EXPECT_EQ(alone.presences.find("5")->activity, QStringLiteral("Darts"));
    for (const unsigned threads : kThreads) {
        SCOPED_TRACE(threads);
        const ReadySnapshot shared = read(json, threads);
        ASSERT_EQ(shared.guilds.size(), alone.guilds.size());
        for (qsizetype g = 0; g < alone.guilds.size(); ++g) {
            EXPECT_EQ(shared.guilds[g].guild.id, alone.guilds[g].guild.id);
            EXPECT_EQ(shared.guilds[g].channels.size(), 1);
        }
        ASSERT_EQ(shared.presences.size(), alone.presences.size());
        // Presences are looked up by account and not compared by position, so their order in the
        // container doesn't matter. A failed ASSERT inside the lambda leaves only that call, and
        // the remaining presences are still compared.
        alone.presences.forEach([&](const Presence &mine) {
            const std::optional<Presence> theirs = shared.presences.find(mine.accountId);
            ASSERT_TRUE(theirs) << mine.accountId.toStdString();
            EXPECT_EQ(theirs->status, mine.status);
            EXPECT_EQ(theirs->activity, mine.activity);
        });
        // The sizes are asserted first because the loop below indexes both lists up to 2.
        ASSERT_EQ(shared.relationships.size(), 3);
        ASSERT_EQ(shared.conversations.size(), 3);
        for (qsizetype i = 0; i < 3; ++i) {
            EXPECT_EQ(shared.relationships[i].member.accountId, alone.relationships[i].member.accountId);
            EXPECT_EQ(shared.conversations[i].channel.id, alone.conversations[i].channel.id);
        }
    }
}

TEST(ReadySnapshot, APersonListedInSeveralPlacesHoldsOneCopyOfTheirTexts)
{
    const std::string json = readyJson(wellFormed());
    for (const unsigned threads : {1u, 2u, 3u, 4u, 16u}) {
        SCOPED_TRACE(threads);
        const ReadySnapshot snapshot = read(json, threads);
        for (qsizetype i = 0; i < 3; ++i) {
            // Each friend is also the one member of a conversation.
            const Member &friendRead = snapshot.relationships[i].member;
            // The friend's entry and the member's come from separate places in the JSON, so
            // without sharing each would hold a string of its own.
            const Member &member = snapshot.conversations[i].members.at(0);
            // Equal texts are checked apart from shared ones, so a failure tells a wrong name from
            // a second copy of the right one.
            EXPECT_EQ(friendRead.username, member.username);
            EXPECT_TRUE(friendRead.username.isSharedWith(member.username));
        }
    }
}

TEST(ReadySnapshot, AChannelListedTwiceKeepsItsFirstServer)
{
    ReadyLists lists = wellFormed();
    // Server 1000's channel 10000 again, in a server listed last.
    lists.guilds.push_back(R"({"guild":{"id":"1099","name":"Copy","owner_id":"1"},"member_count":1,)"
                           R"("permissions":[],"channels":[{"id":"10000","name":"general","kind":"text",)"
                           R"("position":0},{"id":"10990","name":"own","kind":"text","position":1}],"roles":[]})");
    const std::string json = readyJson(lists);
    for (const unsigned threads : {1u, 2u, 3u, 4u, 16u}) {
        SCOPED_TRACE(threads);
        const ReadySnapshot snapshot = read(json, threads);
        // guildOf() gives a null pointer for a channel it doesn't know, hence the assertion before
        // the pointer is read.
        const QString *first = snapshot.channelGuilds.guildOf(QStringLiteral("10000"));
        ASSERT_TRUE(first);
        EXPECT_EQ(*first, u"1000");
        // Only the repeated channel stays with server 1000; the last server still gets the channel
        // that is its own.
        const QString *own = snapshot.channelGuilds.guildOf(QStringLiteral("10990"));
        ASSERT_TRUE(own);
        EXPECT_EQ(*own, u"1099");
        EXPECT_FALSE(snapshot.channelGuilds.guildOf(QStringLiteral("99")));
    }
}

TEST(ReadySnapshot, ConversationsComeNewestFirstWithEqualOnesAsSent)
{
    ReadyLists lists = wellFormed();
    // The standard conversations carry no last message, so they give way to seven that differ in
    // it.
    lists.conversations.clear();
    // Ids 700-706. Longer ids are newer; a spelled one sorts among the numbers by its length.
    const char *lastMessages[] = {R"("5")", R"("90")", "null", R"("5")", R"("100")", R"("~a")", R"("5")"};
    for (int i = 0; i < 7; ++i) {
        lists.conversations.push_back(R"({"id":")" + std::to_string(700 + i) + R"(","kind":"direct","last_message_id":)"
                                      + lastMessages[i] + R"(,"members":[)" + person(i) + "]}");
    }
    const std::string json = readyJson(lists);
    // "100" is longest and comes first. Of the two-character ids "~a" sorts above "90". The three
    // with "5" keep their sent order 700, 703, 706, and the one with no last message comes last.
    const QStringList expected = {"704", "705", "701", "700", "703", "706", "702"};
    for (const unsigned threads : {1u, 2u, 3u, 4u, 16u}) {
        SCOPED_TRACE(threads);
        const ReadySnapshot snapshot = read(json, threads);
        QStringList ids;
        for (const Conversation &conversation : snapshot.conversations)
            ids.append(conversation.channel.id);
        EXPECT_EQ(ids, expected);
    }
}

// Read in parts side by side, a READY with several faults still fails on the one a reading from
// the start meets first.
struct FaultCase
{
    const char *name;
    // A plain function pointer, so the lambdas in the table can't capture anything; each changes
    // only the lists it is handed.
    void (*spoil)(ReadyLists &);
    // Where the reported error must lie, as FormatError::path() gives it.
    const char *path;
};

const FaultCase kFaults[] = {
    {"setting_before_server",
     [](ReadyLists &l) {
         l.notifications = R"([{"target_id":5}])";
         l.guilds[0] = "null";
     },
     "notifications[0].target_id"},
    {"call_before_server",
     [](ReadyLists &l) {
         l.calls = R"("none")";
         l.guilds[0] = "null";
     },
     "calls"},
    {"late_server_before_any_presence",
     [](ReadyLists &l) {
         // The last server against the first presence: a thread that starts on the presences could
         // meet its fault earlier in time, yet the server's has to be reported.
         l.guilds[6] = R"({"guild":{"id":"9","name":"S","owner_id":"1"},"member_count":"many","permissions":[]})";
         l.presences[0] = R"({"account_id":5})";
     },
     "guilds[6].member_count"},
    {"first_of_two_bad_presences",
     [](ReadyLists &l) {
         // Entries 1 and 11 of 13 are far enough apart to fall to different threads; the lower
         // index has to win.
         l.presences[1] = R"({"account_id":5})";
         l.presences[11] = R"({"account_id":"5","status":7})";
     },
     "presences[1].account_id"},
    {"last_presence",
     [](ReadyLists &l) { l.presences.back() = "[]"; },
     "presences[12]"},
    {"relationship_before_conversation_and_presence",
     [](ReadyLists &l) {
         // Three lists are at fault at once. The last relationship still goes before the first
         // conversation and the first presence.
         l.relationships[2] = R"({"account_id":2})";
         l.conversations[0] = R"({"id":3})";
         l.presences[0] = "7";
     },
     "relationships[2].account_id"},
    {"conversation_before_presence",
     [](ReadyLists &l) {
         l.conversations[1] = R"({"id":3})";
         l.presences[0] = "7";
     },
     "private_channels[1].id"},
    {"presences_not_a_list_after_a_bad_server",
     [](ReadyLists &l) {
         // The presences are no list at all here, which must not be reported ahead of a single bad
         // server.
         l.guilds[3] = "false";
         l.presencesList = R"("none")";
     },
     "guilds[3]"},
    {"presences_not_a_list",
     [](ReadyLists &l) { l.presencesList = "{}"; },
     "presences"},
};

class ReadySnapshotFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(ReadySnapshotFaults, FailOnTheFirstInReadingOrder)
{
    ReadyLists lists = wellFormed();
    GetParam().spoil(lists);
    const std::string json = readyJson(lists);
    std::string alone;
    try {
        // FAIL() leaves the test when nothing is thrown, so the loop below runs only with a
        // message to compare against.
        read(json, 1);
        FAIL() << "read";
    } catch (const FormatError &error) {
        EXPECT_EQ(error.path(), GetParam().path);
        alone = error.what();
    }
    for (const unsigned threads : kThreads) {
        SCOPED_TRACE(threads);
        try {
            read(json, threads);
            // Unlike FAIL(), this goes on to the remaining thread counts.
            ADD_FAILURE() << "read";
        } catch (const FormatError &error) {
            // The whole message is compared, not just the path. As one side is a std::string, this
            // compares the characters and not the pointers.
            EXPECT_EQ(error.what(), alone);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ReadySnapshot, ReadySnapshotFaults, testing::ValuesIn(kFaults), CaseName());

} // namespace
