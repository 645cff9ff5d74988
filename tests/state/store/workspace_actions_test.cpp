/*
 * Runs the message actions of a workspace against a fake backend and checks both sides: the
 * requests that go out and what the store holds afterwards. The fixture loads channel 101 with two
 * messages, held() reads the store's copy of one and sentSince() lists the requests after a given
 * point. A table of cases checks the shape and encoding of requests; the tests after it cover
 * changes to the store, refusals and requests shared between callers. Replies are set on the
 * backend before the action that needs them.
 */
#include "state/workspace_fixture.h"

#include "state/store/conversations.h"
#include "state/store/messages.h"
#include "support/outcome.h"
#include "support/named_cases.h"

#include <QRegularExpression>

#include <functional>

namespace tarvolin {

namespace {

// One reaction is mine and one is not, so reacting to this message can go both ways: 👍 takes mine
// back, 🎉 adds to someone else's.
const QByteArray kReacted =
    messageJson("420", "101", "2", R"("reactions":[{"emoji":"👍","count":2,"me":true},{"emoji":"🎉","count":1,"me":false}])");

// After the standard READY with channel 101's history holding 410 and 420 (reacted 👍 by me).
class WorkspaceActions : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        // Set before ready(), because the history is asked for as a result of it.
        backend.once("GET", "/api/v1/channels/101/messages",
                     FakeReply::json(200, "[" + messageJson("410") + "," + kReacted + "]"));
        // The wait that follows keeps the read mark from arriving later, among the requests that a
        // test counts from its own starting point.
        ready();
        // The read mark that the history load sends on its own.
        ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo("POST", "/api/v1/channels/101/read").isEmpty(); }));
    }

    // The store's copy of a message of channel 101.
    Message held(const QString &id) const
    {
        // Gives back a copy, so a test can change it without touching the store. An id that is not
        // in the list gives a default Message, which is why a test for presence compares the id.
        for (const Message &m : store->messages().messagesIn("101")) {
            if (m.id == id)
                return m;
        }
        return {};
    }

    // The requests that arrived since `since`, each as "METHOD path?query body".
    QStringList sentSince(qsizetype since) const
    {
        QStringList out;
        const QList<FakeRequest> &all = backend.requests();
        // `since` is the number of requests taken before the action; the entries from that index
        // on are those it caused.
        for (qsizetype i = since; i < all.size(); ++i) {
            const FakeRequest &r = all[i];
            // The question mark and the space before the body appear only when there is something
            // to follow them, so a bare DELETE reads as "DELETE path".
            out << QString::fromUtf8(r.method + " " + r.path + (r.query.isEmpty() ? "" : "?" + r.query)
                                     + (r.body.isEmpty() ? "" : " " + r.body));
        }
        return out;
    }
};

// What each action asks of the server; outside texts in paths, emoji above all, are encoded.
struct RequestCase
{
    const char *name;
    // All actions share the type Task<>, so those that return a value go through ignoring().
    std::function<QCoro::Task<>(Workspace &, const Message &)> act;   // given message 420
    QStringList expected;   // "N" in a body stands for a fresh nonce
};

template<typename T>
QCoro::Task<> ignoring(QCoro::Task<T> task)
{
    // The task is a parameter by value and so lives in this coroutine's frame until it has
    // finished. Its result is dropped; an exception still passes through.
    co_await std::move(task);
}

// Has to stay above kRequests, whose entries are built from it.
const QString kM = "/api/v1/channels/101/messages/420";

// Emoji are encoded byte by byte as UTF-8: 🔥 becomes %F0%9F%94%A5, and the joined one becomes
// eleven bytes, with the joiner as %E2%80%8D in the middle. A slash, question mark or hash is
// encoded too, so the emoji stays one segment of the path. A forward's comment is trimmed, and a
// blank one leaves out "content". Sending to a person takes two requests, as the first answer
// tells which channel the second goes to.
const RequestCase kRequests[] = {
    {"edit", [](Workspace &s, const Message &m) { return s.messages().edit(m, "new \"text\""); },
     {"PATCH " + kM + R"( {"content":"new \"text\""})"}},
    {"remove", [](Workspace &s, const Message &m) { return s.messages().remove(m); }, {"DELETE " + kM}},
    {"pin", [](Workspace &s, const Message &m) { return s.messages().pin(m, true); },
     {"PUT /api/v1/channels/101/pins/420"}},
    {"unpin", [](Workspace &s, const Message &m) { return s.messages().pin(m, false); },
     {"DELETE /api/v1/channels/101/pins/420"}},
    {"pins", [](Workspace &s, const Message &) { return ignoring(s.messages().pins("101")); },
     {"GET /api/v1/channels/101/pins"}},
    {"react_new_emoji", [](Workspace &s, const Message &m) { return s.messages().react(m, "🔥"); },
     {"PUT " + kM + "/reactions/%F0%9F%94%A5"}},
    {"react_someone_elses", [](Workspace &s, const Message &m) { return s.messages().react(m, "🎉"); },
     {"PUT " + kM + "/reactions/%F0%9F%8E%89"}},
    {"react_again_takes_back", [](Workspace &s, const Message &m) { return s.messages().react(m, "👍"); },
     {"DELETE " + kM + "/reactions/%F0%9F%91%8D"}},
    {"react_joined_emoji", [](Workspace &s, const Message &m) { return s.messages().react(m, "👩‍💻"); },
     {"PUT " + kM + "/reactions/%F0%9F%91%A9%E2%80%8D%F0%9F%92%BB"}},
    {"react_server_emoji", [](Workspace &s, const Message &m) { return s.messages().react(m, "party:77"); },
     {"PUT " + kM + "/reactions/party%3A77"}},
    {"react_path_characters", [](Workspace &s, const Message &m) { return s.messages().react(m, "a/b?c#d%"); },
     {"PUT " + kM + "/reactions/a%2Fb%3Fc%23d%25"}},
    {"unreact", [](Workspace &s, const Message &m) { return s.messages().unreact(m, "👍", "3"); },
     {"DELETE " + kM + "/reactions/%F0%9F%91%8D/3"}},
    {"reaction_people", [](Workspace &s, const Message &m) { return ignoring(s.messages().reactionPeople(m, "👍")); },
     {"GET " + kM + "/reactions/%F0%9F%91%8D"}},
    {"search_query_only", [](Workspace &s, const Message &) { return ignoring(s.messages().search("hello there")); },
     {"GET /api/v1/search?q=hello%20there"}},
    {"search_everything",
     [](Workspace &s, const Message &) {
         // Each part of the scope becomes a parameter of its own, in a fixed order that differs
         // from the order here. The case above has no scope and sends q alone. The & and = in the
         // text are encoded, or they would split it into further parameters.
         Messages::SearchScope scope{.authorId = "2", .before = "500", .channelId = "101", .guildId = "10"};
         return ignoring(s.messages().search("a&b=c", scope));
     },
     {"GET /api/v1/search?q=a%26b%3Dc&guild_id=10&channel_id=101&author_id=2&before=500"}},
    {"forward_with_comment",
     [](Workspace &s, const Message &m) { return s.messages().forward(m, {"102", "300"}, "  look  "); },
     {"POST " + kM + R"(/forward {"channel_ids":["102","300"],"content":"look"})"}},
    {"forward_blank_comment", [](Workspace &s, const Message &m) { return s.messages().forward(m, {"102"}, " \n "); },
     {"POST " + kM + R"(/forward {"channel_ids":["102"]})"}},
    {"send_to", [](Workspace &s, const Message &) { return s.messages().sendTo("5", "join us"); },
     {R"(POST /api/v1/private-channels {"recipient_ids":["5"]})",
      R"(POST /api/v1/channels/305/messages {"content":"join us","nonce":"N"})"}},
};

// The fixture already derives from testing::Test, so the parameter comes in through the interface
// alone; TestWithParam would bring in a second Test base.
class WorkspaceActionRequests : public WorkspaceActions, public testing::WithParamInterface<RequestCase>
{
};

TEST_P(WorkspaceActionRequests, AreShapedAndEncoded)
{
    const RequestCase &c = GetParam();
    backend.on("PATCH", kM.toUtf8(), FakeReply::json(200, kReacted));
    backend.on("GET", "/api/v1/channels/101/pins", FakeReply::json(200, "[]"));
    backend.on("GET", "/api/v1/search", FakeReply::json(200, "[]"));
    backend.on("GET", kM.toUtf8() + "/reactions/%F0%9F%91%8D", FakeReply::json(200, "[]"));
    backend.on("POST", kM.toUtf8() + "/forward", FakeReply::json(200, "[]"));
    // The answer's id, 305, is what the send_to case expects in the path of its second request.
    backend.on("POST", "/api/v1/private-channels",
               FakeReply::json(200, conversationJson("305", "0", kMe + "," + memberJson("5", "Five"))));
    backend.on("POST", "/api/v1/channels/305/messages", FakeReply::json(200, messageJson("990", "305", "1")));
    // Each expected path is answered for both methods, so an action that picks the wrong one still
    // succeeds, and the failure shows as a difference in the list of requests.
    for (const QByteArray method : {"PUT", "DELETE"}) {
        for (const QString &expected : c.expected) {
            // The second word of "METHOD path body" is the path.
            const QString path = expected.section(' ', 1, 1);
            backend.on(method, path.toUtf8(), FakeReply::raw(204));
        }
    }
    // Taken after the setup and right before the action, so the requests of the READY and the
    // history stay out.
    const qsizetype since = backend.requests().size();
    const Message message = held("420");
    EXPECT_EQ(outcomeOf(c.act(*store, message)), Outcome::Ok);
    QStringList sent = sentSince(since);
    // Only a nonce of exactly sixteen lower-case letters or digits is replaced. One of another
    // shape stays as it is and fails the comparison below.
    static const QRegularExpression nonce(R"("nonce":"[0-9a-z]{16}")");
    sent.replaceInStrings(nonce, R"("nonce":"N")");
    // The full list is compared, so an extra request or another order fails as well.
    EXPECT_EQ(sent, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceActionRequests, testing::ValuesIn(kRequests),
                         CaseName());

TEST_F(WorkspaceActions, EditAndPinChangeTheStoresCopyOnceTheServerAgrees)
{
    backend.on("PATCH", kM.toUtf8(), FakeReply::json(200, kReacted));
    backend.on("PUT", "/api/v1/channels/101/pins/420", FakeReply::raw(204));
    // The counter runs on from the setup, so only the difference from here means anything.
    int before = changes;
    runTask(store->messages().edit(held("420"), "new"));
    EXPECT_EQ(held("420").content, "new");
    EXPECT_TRUE(held("420").extras().editedAt);
    // The new text and the edit time arrive as one change.
    EXPECT_EQ(changes, before + 1);

    // A copy from the pin list, not the one the chat shows.
    Message fromPins = held("420");
    // A text that differs from the store's shows whether pinning sets the flag on the held message
    // or overwrites it with the copy passed in. The check for "new" further down would fail if it
    // were overwritten.
    fromPins.content = "as the pin list has it";
    runTask(store->messages().pin(fromPins, true));
    EXPECT_TRUE(held("420").pinned);

    // From here on the server refuses both actions.
    backend.on("PATCH", kM.toUtf8(), FakeReply::json(403, R"({"error":"missing_access"})"));
    backend.on("DELETE", "/api/v1/channels/101/pins/420", FakeReply::json(403, R"({"error":"missing_access"})"));
    // Taken anew, since the successful pin lies between.
    before = changes;
    EXPECT_EQ(outcomeOf(store->messages().edit(held("420"), "refused")), Outcome::Refused);
    EXPECT_EQ(outcomeOf(store->messages().pin(held("420"), false)), Outcome::Refused);
    EXPECT_EQ(held("420").content, "new");
    EXPECT_TRUE(held("420").pinned);
    // A refused action leaves both text and pin as they were and announces no change.
    EXPECT_EQ(changes, before);
}

TEST_F(WorkspaceActions, RemoveTakesTheMessageOutEvenOfADroppedList)
{
    backend.on("DELETE", kM.toUtf8(), FakeReply::raw(204));
    // Kept as a copy, because the store no longer has the message when it is removed a second
    // time.
    const Message message = held("420");
    runTask(store->messages().remove(message));
    // Only 410 is left.
    EXPECT_EQ(store->messages().messagesIn("101").size(), 1);

    ready(readyJson({kGuilds[1]}));   // the list of 101 goes
    const int before = changes;
    // With no list to take the message from, the removal still succeeds and still counts as one
    // change.
    EXPECT_EQ(outcomeOf(store->messages().remove(message)), Outcome::Ok);
    EXPECT_EQ(changes, before + 1);
}

TEST_F(WorkspaceActions, ReactionIsRecordedAsRecentOnlyWhenAdded)
{
    // Three outcomes are set up: 🔥 is added, 👍 is mine already and so taken back, and 🎉 is
    // refused. Only the first may end up among the recent ones.
    backend.on("PUT", kM.toUtf8() + "/reactions/%F0%9F%94%A5", FakeReply::raw(204));
    backend.on("DELETE", kM.toUtf8() + "/reactions/%F0%9F%91%8D", FakeReply::raw(204));
    backend.on("PUT", kM.toUtf8() + "/reactions/%F0%9F%8E%89", FakeReply::json(403, R"({"error":"blocked"})"));
    runTask(store->messages().react(held("420"), "🔥"));
    runTask(store->messages().react(held("420"), "👍"));
    EXPECT_EQ(outcomeOf(store->messages().react(held("420"), "🎉")), Outcome::Refused);
    EXPECT_EQ(preferences.recentReactions("1"), QStringList{"🔥"});
    EXPECT_EQ(held("420").extras().reactions.size(), 2);   // changed only by the gateway's events
}

TEST_F(WorkspaceActions, ReactionPeopleAreAskedOncePerCount)
{
    const QByteArray path = kM.toUtf8() + "/reactions/%F0%9F%91%8D";
    // The delay keeps the first request under way while the second caller asks.
    backend.on("GET", path, FakeReply::json(200, "[" + memberJson("2", "Two") + "," + kMe + "]").delayed(100ms));
    // Both calls are made before either is waited for, so the second has no finished answer to use
    // and has to join the first request.
    QCoro::Task<QList<Member>> first = store->messages().reactionPeople(held("420"), "👍");
    QCoro::Task<QList<Member>> second = store->messages().reactionPeople(held("420"), "👍");
    EXPECT_EQ(runTask(std::move(first)).size(), 2);
    EXPECT_EQ(runTask(std::move(second)).size(), 2);
    EXPECT_EQ(runTask(store->messages().reactionPeople(held("420"), "👍")).size(), 2);   // finished, still shared
    EXPECT_EQ(backend.requestsTo("GET", path).size(), 1);

    // Another person's 👍 changes the count, so the kept answer no longer fits and the next call
    // asks the server again.
    dispatch("REACTION_ADD", R"({"channel_id":"101","message_id":"420","emoji":"👍","account_id":"3"})");
    runTask(store->messages().reactionPeople(held("420"), "👍"));
    EXPECT_EQ(backend.requestsTo("GET", path).size(), 2);
}

TEST_F(WorkspaceActions, FailedReactionPeopleAreAskedAgain)
{
    const QByteArray path = kM.toUtf8() + "/reactions/%F0%9F%8E%89";
    // The two replies are used up in this order: the failure first, then the list.
    backend.once("GET", path, FakeReply::json(500, "{}"));
    backend.once("GET", path, FakeReply::json(200, "[" + memberJson("2", "Two") + "]"));
    EXPECT_EQ(outcomeOf(store->messages().reactionPeople(held("420"), "🎉")), Outcome::Refused);
    // value(0) gives a default Member for an empty list, so a missing person fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(runTask(store->messages().reactionPeople(held("420"), "🎉")).value(0).displayName, "Two");
    // A failed answer is not kept for later callers; the second call makes a request of its own.
    EXPECT_EQ(backend.requestsTo("GET", path).size(), 2);
}

TEST_F(WorkspaceActions, ForwardedCopiesArriveLikeNewMessages)
{
    // The answer has one copy for each target: 700 in channel 101, whose list is held, and 950 in
    // conversation 300.
    backend.on("POST", kM.toUtf8() + "/forward",
               FakeReply::json(200, "[" + messageJson("700", "101", "1") + "," + messageJson("950", "300", "1") + "]"));
    const int before = changes;
    runTask(store->messages().forward(held("420"), {"101", "300"}, ""));
    EXPECT_EQ(held("700").id, "700");
    EXPECT_EQ(store->channelById("101")->lastMessageId, "700");
    EXPECT_EQ(store->channelById("300")->lastMessageId, "950");
    // The copy is my own message, so the conversation counts as read up to it.
    EXPECT_EQ(store->channelById("300")->lastReadId, "950");
    // Both copies together make one change, not one each.
    EXPECT_EQ(changes, before + 1);
}

TEST_F(WorkspaceActions, SendToPutsANewConversationFirstAndKeepsAHeldOne)
{
    // The replies are used in order, so the first sendTo() gets conversation 305 and the second
    // gets 300.
    backend.once("POST", "/api/v1/private-channels",
                 FakeReply::json(200, conversationJson("305", "0", kMe + "," + memberJson("5", "Five"))));
    backend.once("POST", "/api/v1/private-channels",
                 FakeReply::json(200, conversationJson("300", "900", kMe + "," + memberJson("2", "Two"))));
    // Only the message is refused here. The conversation was opened by the request before it and
    // stays in the list.
    backend.on("POST", "/api/v1/channels/305/messages", FakeReply::json(403, R"({"error":"blocked"})"));
    backend.on("POST", "/api/v1/channels/300/messages", FakeReply::json(200, messageJson("990", "300", "1")));
    EXPECT_EQ(outcomeOf(store->messages().sendTo("5", "hi")), Outcome::Refused);
    EXPECT_EQ(outcomeOf(store->messages().sendTo("2", "hi")), Outcome::Ok);
    QStringList order;
    for (const Conversation &c : store->conversations().list())
        order << c.channel.id;
    // The new 305 goes to the front, while 300, which was already held, keeps its place ahead of
    // 301 and is not listed twice.
    EXPECT_EQ(order, (QStringList{"305", "300", "301"}));
    EXPECT_FALSE(store->messages().hasList("300"));   // the answer is not merged
}

TEST_F(WorkspaceActions, PinsAndSearchHandBackTheServersOrder)
{
    // The pins run from the higher id to the lower and the search results the other way, so
    // sorting by id in either direction would break one of the two checks.
    backend.on("GET", "/api/v1/channels/101/pins",
               FakeReply::json(200, "[" + messageJson("420") + "," + messageJson("410") + "]"));
    backend.on("GET", "/api/v1/search",
               FakeReply::json(200, "[" + messageJson("30", "201") + "," + messageJson("40", "102") + "]"));
    QStringList pins;
    for (const Message &m : runTask(store->messages().pins("101")))
        pins << m.id.text();
    QStringList found;
    for (const Message &m : runTask(store->messages().search("x")))
        found << m.id.text();
    EXPECT_EQ(pins, (QStringList{"420", "410"}));
    EXPECT_EQ(found, (QStringList{"30", "40"}));
    // Search results go to the caller only; finding a message in channel 201 doesn't start a list
    // for that channel.
    EXPECT_FALSE(store->messages().hasList("201"));
}

} // namespace

} // namespace tarvolin
