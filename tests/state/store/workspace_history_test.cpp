/*
 * Checks how the store fetches a channel's messages, merges each page into the list it holds, and
 * marks channels read. READY opens channel 101 and asks for its first page; tests then queue
 * replies, some delayed, so that an event or another READY lands while a load is under way. An
 * older page is asked for from the oldest held id, and the length of a reply decides whether more
 * are expected. Read marks change locally first and are then sent to the server.
 */
#include "state/workspace_fixture.h"

#include "api/models/model_reading.h"
#include "state/store/messages.h"

#include "support/outcome.h"
#include "support/named_cases.h"
#include "support/wait_until.h"

#include <QRandomGenerator>

#include <algorithm>

namespace tarvolin {

namespace {

class WorkspaceHistory : public WorkspaceFixture
{
protected:
    void SetUp() override { ready(); }

    // Messages `from` to `to` of channel 101 in a fixed shuffled order, plus `extra` ids.
    static QByteArray page(int from, int to, const QList<int> &extra = {})
    {
        QList<int> ids = extra;
        for (int id = from; id <= to; ++id)
            ids << id;
        // The fixed seed repeats the same order in every run; because pages arrive shuffled, a
        // sorted list is the store's own work.
        std::shuffle(ids.begin(), ids.end(), QRandomGenerator(7));
        QByteArrayList json;
        for (int id : ids)
            json << messageJson(QByteArray::number(id));
        return "[" + json.join(',') + "]";
    }

    QString ids(const QString &channel = "101") const
    {
        QStringList out;
        // An id that starts with '~' belongs to a copy of my own message that the server has not
        // confirmed. Such ids are not known beforehand, so the copy's state is written in their
        // place.
        for (const Message &m : store->messages().messagesIn(channel))
            out << (m.id.text().startsWith('~') ? QString(m.failed ? "failed" : "pending") : m.id.text());
        return out.join(' ');
    }

    // The first and last of the ids, and how many there are.
    QString span() const
    {
        // Needs a list with at least one message, since it reads the first and the last.
        const MessageList &list = store->messages().messagesIn("101");
        return QString("%1..%2 (%3)").arg(list.first().id().text(), list.last().id().text()).arg(list.size());
    }

    QList<FakeRequest> historyRequests() const
    {
        return backend.requestsTo("GET", "/api/v1/channels/101/messages");
    }
};

TEST_F(WorkspaceHistory, PagesGoBackUntilAShortPage)
{
    backend.once("GET", "/api/v1/channels/101/messages", FakeReply::json(200, page(151, 200)));
    runTask(store->messages().loadHistory("101"));
    EXPECT_EQ(span(), "151..200 (50)");
    // A page of 50 counts as full, so older messages may follow.
    EXPECT_TRUE(store->messages().hasMore("101"));

    // Full, overlapping the list by two.
    backend.once("GET", "/api/v1/channels/101/messages", FakeReply::json(200, page(103, 150, {151, 152})));
    runTask(store->messages().loadHistory("101", true));
    EXPECT_EQ(historyRequests().last().query, "before=151");
    // 103 to 150 are 48 new messages, and 151 and 152 are not added twice: 50 + 48 = 98. More are
    // still expected, because the reply had 50 entries even though only 48 were new.
    EXPECT_EQ(span(), "103..200 (98)");
    EXPECT_TRUE(store->messages().hasMore("101"));

    // 49 with one listed twice: the last page.
    backend.once("GET", "/api/v1/channels/101/messages", FakeReply::json(200, page(55, 102, {60})));
    runTask(store->messages().loadHistory("101", true));
    EXPECT_EQ(historyRequests().last().query, "before=103");
    // The reply has 49 entries, 48 of them distinct, so 98 + 48 = 146, and 49 is short of a full
    // page.
    EXPECT_EQ(span(), "55..200 (146)");
    EXPECT_FALSE(store->messages().hasMore("101"));
    const MessageList &list = store->messages().messagesIn("101");
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const HeldMessage &a, const HeldMessage &b) {
        return a.id().compare(b.id()) < 0;
    }));

    // Once a short page has come, asking for older messages sends no request.
    const qsizetype asked = historyRequests().size();
    runTask(store->messages().loadHistory("101", true));
    EXPECT_EQ(historyRequests().size(), asked);
}

TEST_F(WorkspaceHistory, OlderPagesNeedAListWithServerMessages)
{
    const qsizetype asked = historyRequests().size();
    runTask(store->messages().loadHistory("102", true));   // never loaded
    runTask(store->messages().loadHistory("101", true));   // loaded empty
    backend.once("POST", "/api/v1/channels/101/messages", FakeReply::json(500, "{}"));
    // The refused message stays in the list as a failed copy, whose local id gives no point to
    // page back from.
    runTask(store->messages().send("101", "hi"));
    runTask(store->messages().loadHistory("101", true));   // only a copy of mine
    EXPECT_EQ(historyRequests().size(), asked);
}

TEST_F(WorkspaceHistory, FreshPageKeepsCopiesUnderDeliveryAndWhatArrivedMeanwhile)
{
    backend.once("GET", "/api/v1/channels/101/messages",
                 FakeReply::json(200, "[" + messageJson("300") + "]"));
    runTask(store->messages().loadHistory("101"));
    // Two failed copies; the server did store the second.
    backend.on("POST", "/api/v1/channels/101/messages", FakeReply::json(500, "{}"));
    runTask(store->messages().send("101", "lost"));
    runTask(store->messages().send("101", "stored"));
    const QString storedNonce = store->messages().messagesIn("101").last().nonce().text();
    ASSERT_EQ(ids(), "300 failed failed");

    // 430 carries the nonce of the second failed copy, which is how the store can tell that this
    // message did arrive.
    backend.once("GET", "/api/v1/channels/101/messages",
                 FakeReply::json(200, "[" + messageJson("420") + ","
                                          + messageJson("430", "101", "1", R"("nonce":")" + storedNonce.toLatin1() + '"')
                                          + "," + messageJson("410") + "]")
                     .delayed(200ms));
    // A QCoro task starts running when it is called, so the request goes out now and the reply is
    // awaited further down.
    QCoro::Task<> loading = store->messages().loadHistory("101");
    // The third request, after READY's and the first load's. Waiting for it makes sure that 600
    // arrives while the page is under way.
    ASSERT_TRUE(waitUntil([&] { return historyRequests().size() == 3; }));
    dispatch("MESSAGE_CREATE", messageJson("600"));
    runTask(std::move(loading));

    // 300 goes because the fresh page does not list it, and the copy with the matching nonce gives
    // way to 430. 600 came after the request and stays, as does the copy the server never stored,
    // behind all the others.
    EXPECT_EQ(ids(), "410 420 430 600 failed");
    EXPECT_EQ(store->messages().messagesIn("101").last().content(), "lost");
}

TEST_F(WorkspaceHistory, FailedLoadLeavesTheListAsItWas)
{
    backend.once("GET", "/api/v1/channels/101/messages", FakeReply::json(200, page(151, 200)));
    runTask(store->messages().loadHistory("101"));
    backend.once("GET", "/api/v1/channels/101/messages", FakeReply::json(403, "{}"));
    EXPECT_EQ(outcomeOf(store->messages().loadHistory("101", true)), Outcome::Refused);
    // An object where a list of messages is expected.
    backend.once("GET", "/api/v1/channels/101/messages", FakeReply::json(200, R"({"id":"1"})"));
    EXPECT_EQ(outcomeOf(store->messages().loadHistory("101")), Outcome::Malformed);
    EXPECT_EQ(span(), "151..200 (50)");
    // Neither failure is taken for a short page, so paging back can be tried again.
    EXPECT_TRUE(store->messages().hasMore("101"));
}

TEST_F(WorkspaceHistory, OlderPageOfAListMadeAgainMeanwhileIsDropped)
{
    backend.once("GET", "/api/v1/channels/101/messages", FakeReply::json(200, page(151, 200)));
    runTask(store->messages().loadHistory("101"));
    backend.once("GET", "/api/v1/channels/101/messages", FakeReply::json(200, page(101, 150)).delayed(200ms));
    QCoro::Task<> loading = store->messages().loadHistory("101", true);
    dispatch("READY", readyJson());   // empties the loaded messages and loads the newest again
    runTask(std::move(loading));
    // 101 to 150 were asked for as the messages before 151, which is no longer in the list; adding
    // them would leave a gap up to the newest.
    EXPECT_EQ(ids(), "");
    EXPECT_FALSE(store->messages().hasMore("101"));   // from the empty newest page
}

// Marking a channel read: only an unread channel changes, and only it asks the server.
struct ReadCase
{
    const char *name;
    QString channel;
    QByteArray body;   // of the read request; empty when none goes out
    QString marks;     // last message / last read / mentions afterwards
};

// An unread channel ends with its last read id at its last message and no mentions: 102 goes from
// 700/600/2 to 700/700/0. Channel 105 is at 700/700 already and 106 has no message to read up to,
// so neither sends a request.
const ReadCase kReads[] = {
    {"unread", "102", R"({"message_id":"700"})", "700/700/0"},
    {"never_read", "104", R"({"message_id":"700"})", "700/700/0"},
    {"unread_conversation", "300", R"({"message_id":"900"})", "900/900/0"},
    {"read_up_to_the_last", "105", {}, "700/700/0"},
    {"no_messages", "106", {}, "0/0/0"},
    {"unknown_channel", "999", {}, "none"},
};

class WorkspaceReadMarks : public WorkspaceFixture, public testing::WithParamInterface<ReadCase>
{
};

TEST_P(WorkspaceReadMarks, OnlyForUnreadChannels)
{
    const ReadCase &c = GetParam();
    backend.on("POST", "/api/v1/channels/" + c.channel.toLatin1() + "/read", FakeReply::raw(204));
    ready(readyJson({guildJson("10", {channelJson("101", "text", 0),
                                      channelJson("102", "text", 1, "700", "600", 2),
                                      channelJson("104", "text", 2, "700", "0", 1),
                                      channelJson("105", "text", 3, "700", "700"),
                                      channelJson("106", "text", 4)})},
                    R"("private_channels":[)" + conversationJson("300", "900", kMe) + "]"));
    const int before = changes;
    store->messages().markRead(c.channel);
    settle();
    const auto channel = store->channelById(c.channel);
    EXPECT_EQ(channel ? QString("%1/%2/%3").arg(channel->lastMessageId.text(), channel->lastReadId.text())
                              .arg(channel->mentionCount)
                      : "none",
              c.marks);
    const QList<FakeRequest> sent = backend.requestsTo("POST", "/api/v1/channels/" + c.channel.toLatin1() + "/read");
    ASSERT_EQ(sent.size(), c.body.isEmpty() ? 0 : 1);
    if (!sent.isEmpty()) {
        EXPECT_EQ(sent[0].body, c.body);
    }
    // Marking read does not emit Workspace::changed, even where the channel did change.
    EXPECT_EQ(changes, before);
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceReadMarks, testing::ValuesIn(kReads),
                         CaseName());

TEST_F(WorkspaceHistory, FailedReadRequestKeepsTheLocalMark)
{
    backend.on("POST", "/api/v1/channels/102/read", FakeReply::json(500, "{}"));
    // Moves the last message of 102 to 800, which is the id the mark has to reach.
    dispatch("MESSAGE_CREATE", messageJson("800", "102"));
    store->messages().markRead("102");
    ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo("POST", "/api/v1/channels/102/read").isEmpty(); }));
    // The wait above ends when the request is out; the refusal has to arrive as well before the
    // mark can be said to survive it.
    settle();
    EXPECT_EQ(store->channelById("102")->lastReadId, "800");
}

} // namespace

TEST_F(WorkspaceHistory, OpeningAgainWhileTheNewestPageIsOnItsWayAsksOnce)
{
    // Channel 102 has no list yet; a failed page is forgotten, so the next opening asks again.
    const QByteArray path = "/api/v1/channels/102/messages";
    backend.once("GET", path, FakeReply::json(403, "{}"));
    EXPECT_EQ(outcomeOf(store->messages().loadHistory("102")), Outcome::Refused);
    backend.once("GET", path, FakeReply::json(200, "[" + messageJson("7", "102") + "]")
                                  .delayed(std::chrono::milliseconds(100)));
    // The second call finds the first one's request still under way and sends none. With the
    // refused request before them that makes two.
    store->messages().loadHistoryOnce("102");
    store->messages().loadHistoryOnce("102");
    ASSERT_TRUE(waitUntil([&] { return ids("102") == "7"; }));
    EXPECT_EQ(backend.requestsTo("GET", path).size(), 2);
}

} // namespace tarvolin
