// What the store tells list models: the rows each change of a channel's messages inserts,
// changes or removes, the resets, the id index, and the member and presence announcements.
#include "state/workspace_fixture.h"

#include "api/api_error.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/servers.h"

#include "support/outcome.h"
#include "support/named_cases.h"

#include <QSignalSpy>

namespace tarvolin {

using namespace Qt::StringLiterals;

namespace {

// After the standard READY, with channel 101's history loaded empty.
class WorkspaceRows : public WorkspaceFixture
{
protected:
    // Listens only after ready() has run, so signals from the start-up are not in the log. The
    // Messages object is both sender and context, which ends the connections together with it.
    void SetUp() override
    {
        ready();
        const Messages *messages = &store->messages();
        QObject::connect(messages, &Messages::inserted, messages,
                         [this](const QString &channel, qsizetype first, qsizetype count) {
                             // Written as first row, plus sign, count: "inserted 101 2+1" is one
                             // new row at row 2.
                             m_log << QString("inserted %1 %2+%3").arg(channel).arg(first).arg(count);
                         });
        QObject::connect(messages, &Messages::changed, messages,
                         [this](const QString &channel, qsizetype row) {
                             m_log << QString("changed %1 %2").arg(channel).arg(row);
                         });
        QObject::connect(messages, &Messages::removed, messages,
                         [this](const QString &channel, qsizetype row) {
                             // The row is the place the message had before it was taken out.
                             m_log << QString("removed %1 %2").arg(channel).arg(row);
                         });
        QObject::connect(messages, &Messages::reset, messages,
                         [this](const QString &channel) { m_log << "reset " + channel; });
    }

    // The row signals since the last call.
    QStringList told() { return std::exchange(m_log, {}); }

    // Channel 101's ids, pending copies as "copy".
    QString ids() const
    {
        QStringList out;
        // A pending copy's id is a tilde followed by a nonce that a test cannot know beforehand,
        // so it is replaced by a fixed word. Rows come out oldest first.
        for (const Message &m : store->messages().messagesIn("101"))
            out << (m.id.text().startsWith('~') ? QString("copy") : m.id.text());
        return out.join(' ');
    }

    // Whether the index names every listed message's row, and nothing that is gone.
    ::testing::AssertionResult indexed(const QStringList &gone = {}) const
    {
        // Checks the index against the list in both directions: each listed id has to lead back to
        // its own row, and ids that were removed have to give -1. Insertions and removals in the
        // middle shift later rows, which is where the two could part.
        const MessageList &list = store->messages().messagesIn("101");
        for (qsizetype row = 0; row < list.size(); ++row) {
            const qsizetype found = store->messages().rowOf("101", list[row].id().text());
            if (found != row)
                return ::testing::AssertionFailure()
                       << list[row].id().text().toStdString() << " at " << row << ", indexed at " << found;
        }
        for (const QString &id : gone) {
            if (store->messages().rowOf("101", id) != -1)
                return ::testing::AssertionFailure() << id.toStdString() << " still indexed";
        }
        return ::testing::AssertionSuccess();
    }

    // Messages `from` to `to` of channel 101, newest first as the server sends them.
    static QByteArray page(int from, int to)
    {
        // Counts down, so page(401, 402) gives 402 before 401. The store turns this round and
        // lists 401 first.
        QByteArrayList json;
        for (int id = to; id >= from; --id)
            json << messageJson(QByteArray::number(id));
        return "[" + json.join(',') + "]";
    }

    // Answers a single history request and waits for the load to end, so the rows are in place and
    // their signals logged on return. With older set, the page is asked for as the one before what
    // is held.
    void loadPage(const QByteArray &answer, bool older)
    {
        backend.once("GET", "/api/v1/channels/101/messages", FakeReply::json(200, answer));
        runTask(store->messages().loadHistory("101", older));
    }

    static QByteArray reaction(const QByteArray &account, const QByteArray &emoji = "👍")
    {
        return R"({"channel_id":"101","message_id":"420","account_id":")" + account
               + R"(","emoji":")" + emoji + R"("})";
    }

private:
    // Emptied by told() alone, so each check sees just the signals since the one before it. Tests
    // call it and drop the result to forget their preparations.
    QStringList m_log;
};

TEST_F(WorkspaceRows, SendInsertsTheCopyAndTheAnswerChangesItsRow)
{
    loadPage(page(401, 402), false);
    told();
    // The task runs up to its first wait before send() returns, so the copy is listed already and
    // its signal can be checked while the post is still open.
    QCoro::Task<> sending = store->messages().send("101", "hi");
    // The nonce is made inside send(), so the test reads it from the last row, where the copy has
    // just been put.
    const QString nonce = store->messages().messagesIn("101").last().nonce().text();
    EXPECT_EQ(told(), QStringList{"inserted 101 2+1"});
    EXPECT_EQ(store->messages().rowOf("101", "~" + nonce), 2);

    // Can be scripted only now, because the answer has to carry the nonce just read.
    backend.once("POST", "/api/v1/channels/101/messages",
                 FakeReply::json(200, messageJson("600", "101", "1", R"("nonce":")" + nonce.toLatin1() + '"')));
    runTask(std::move(sending));
    // Message 600 takes over the copy's row. A view sees one changed row and not a removal
    // followed by an insertion.
    EXPECT_EQ(told(), QStringList{"changed 101 2"});
    EXPECT_EQ(ids(), "401 402 600");
    // The copy's temporary id has to leave the index when the real id takes its place.
    EXPECT_TRUE(indexed({"~" + nonce}));

    // The gateway's copy of the same message finds it listed and tells nothing.
    dispatch("MESSAGE_CREATE", messageJson("600", "101", "1", R"("nonce":")" + nonce.toLatin1() + '"'));
    EXPECT_TRUE(told().isEmpty());
}

// Only the account's own messages keep their nonce once listed: another's is of no more use.
TEST_F(WorkspaceRows, KeepsTheNoncesOfOwnMessagesOnly)
{
    // Gives "absent" for a message that is not listed, so that a missing row is not mistaken for
    // one whose nonce was cleared.
    const auto nonceOf = [this](const QString &id) {
        const qsizetype row = store->messages().rowOf("101", id);
        return row < 0 ? QString("absent") : store->messages().messagesIn("101")[row].nonce().text();
    };
    // A full page, so that an older one is asked for.
    QByteArray fresh = page(402, 449);
    // Drops the closing bracket so that two more messages can be added: 402 to 449 are 48, and
    // with 401 and 400 the page has 50.
    fresh.chop(1);
    loadPage(fresh + "," + messageJson("401", "101", "2", R"("nonce":"p1")") + ","
                 + messageJson("400", "101", "1", R"("nonce":"p2")") + "]",
             false);
    // An older page goes through a different path from a fresh one, so it brings a message of each
    // author as well.
    loadPage("[" + messageJson("301", "101", "2", R"("nonce":"p3")") + ","
                 + messageJson("300", "101", "1", R"("nonce":"p4")") + "]",
             true);
    dispatch("MESSAGE_CREATE", messageJson("500", "101", "2", R"("nonce":"theirs")"));
    dispatch("MESSAGE_CREATE", messageJson("501", "101", "1", R"("nonce":"mine")"));
    // The post gets no answer in this test, so the pending copy can only be settled by the
    // gateway's message 502.
    backend.once("POST", "/api/v1/channels/101/messages", FakeReply::silent());
    QCoro::Task<> sending = store->messages().send("101", "hi");
    const QString nonce = store->messages().messagesIn("101").last().nonce().text();
    dispatch("MESSAGE_CREATE", messageJson("502", "101", "1", R"("nonce":")" + nonce.toLatin1() + '"'));
    EXPECT_TRUE(ids().startsWith("300 301 400 401 402 ")) << ids().toStdString();
    EXPECT_TRUE(ids().endsWith(" 449 500 501 502")) << ids().toStdString();
    // Account 1 wrote 300, 400, 501 and 502, and those keep their nonces. Account 2 wrote 301, 401
    // and 500, and theirs read empty, whether they came by page or by event.
    EXPECT_EQ((QStringList{nonceOf("300"), nonceOf("301"), nonceOf("400"), nonceOf("401"),
                           nonceOf("500"), nonceOf("501"), nonceOf("502")}),
              (QStringList{"p4", "", "p2", "", "", "mine", nonce}));
    EXPECT_TRUE(indexed({"~" + nonce}));
}

TEST_F(WorkspaceRows, GatewayCopyMergesByNonceBeforeTheAnswer)
{
    // The post never gets its answer: it ends on a short limit.
    api.setLimits({.head = 400ms});
    backend.once("POST", "/api/v1/channels/101/messages", FakeReply::silent());
    QCoro::Task<> sending = store->messages().send("101", "first");
    const QString nonce = store->messages().messagesIn("101").last().nonce().text();
    // The channel starts empty, so the copy is at row 0 and this message, arriving while the post
    // is open, goes to row 1.
    dispatch("MESSAGE_CREATE", messageJson("601"));
    told();

    dispatch("MESSAGE_CREATE", messageJson("602", "101", "1", R"("nonce":")" + nonce.toLatin1() + '"'));
    // The match is made by nonce, and the message stays where its copy was. The list then reads
    // "602 601": rows are not sorted again by id, which would move a row under the reader.
    EXPECT_EQ(told(), QStringList{"changed 101 0"});
    EXPECT_EQ(ids(), "602 601");
    EXPECT_EQ(store->messages().rowOf("101", "602"), 0);
    EXPECT_EQ(store->messages().rowOf("101", "~" + nonce), -1);
    EXPECT_TRUE(indexed());
    // The post times out; the copy it would mark failed is gone already.
    EXPECT_EQ(outcomeOf(std::move(sending)), Outcome::Ok);
    EXPECT_TRUE(told().isEmpty());
}

TEST_F(WorkspaceRows, RefusedSendRemovesTheCopyAndFailedOneChangesIt)
{
    // Gives row 0 a message that stays, so the copies below are placed at row 1.
    dispatch("MESSAGE_CREATE", messageJson("601"));
    told();
    backend.once("POST", "/api/v1/channels/101/messages",
                 FakeReply::json(400, R"({"error":"too_long"})"));
    // A 400 means the server will not take this message, so the copy goes away and the caller gets
    // the error.
    EXPECT_EQ(outcomeOf(store->messages().send("101", "refused")), Outcome::Refused);
    EXPECT_EQ(told(), (QStringList{"inserted 101 1+1", "removed 101 1"}));

    // A 503 may pass, so the copy stays and is marked failed. The failure is shown on the message
    // itself, which is why the call still ends in Ok.
    backend.once("POST", "/api/v1/channels/101/messages", FakeReply::json(503, "{}"));
    EXPECT_EQ(outcomeOf(store->messages().send("101", "failed")), Outcome::Ok);   // kept for retry
    // Row 1 again, because the refused copy before it was removed.
    EXPECT_EQ(told(), (QStringList{"inserted 101 1+1", "changed 101 1"}));
    EXPECT_TRUE(store->messages().messagesIn("101")[1].failed());
    EXPECT_TRUE(indexed());
}

TEST_F(WorkspaceRows, FreshPageResetsAndOlderPagesInsertAtTheTop)
{
    // Fifty messages, rows 0 to 49. A fresh page replaces the list, so it is told as one reset and
    // not as insertions.
    loadPage(page(151, 200), false);
    EXPECT_EQ(told(), QStringList{"reset 101"});
    EXPECT_TRUE(indexed());

    dispatch("MESSAGE_CREATE", messageJson("201"));
    // Message 201 goes after the fifty held ones, at row 50.
    EXPECT_EQ(told(), QStringList{"inserted 101 50+1"});

    // Overlapping the list by two: only the 48 missing ones are new rows.
    loadPage(page(103, 152), true);
    EXPECT_EQ(told(), QStringList{"inserted 101 0+48"});
    // The 48 new rows push the old ones down: 151 moves from row 0 to 48, and 201 from row 50 to
    // 98.
    EXPECT_EQ(store->messages().rowOf("101", "103"), 0);
    EXPECT_EQ(store->messages().rowOf("101", "151"), 48);
    EXPECT_EQ(store->messages().rowOf("101", "201"), 98);
    EXPECT_TRUE(indexed());

    loadPage(page(100, 102), true);
    EXPECT_EQ(told(), QStringList{"inserted 101 0+3"});
    EXPECT_TRUE(indexed());

    // The index stays right after a removal in the middle and an append after the prepends.
    dispatch("MESSAGE_DELETE", R"({"channel_id":"101","id":"150"})");
    dispatch("MESSAGE_CREATE", messageJson("202"));
    // The list now runs from 100 to 201, which is 102 rows. Message 150 is at row 50; without it
    // 101 rows are left, so 202 is appended at row 101.
    EXPECT_EQ(told(), (QStringList{"removed 101 50", "inserted 101 101+1"}));
    EXPECT_TRUE(indexed({"150"}));

    // An older page with nothing new tells nothing.
    loadPage(page(100, 101), true);
    EXPECT_TRUE(told().isEmpty());
}

TEST_F(WorkspaceRows, ReadyAndDroppedPlacesResetTheirLists)
{
    dispatch("MESSAGE_CREATE", messageJson("601"));
    // Gives a second channel a list, so that READY is seen to drop both and not only the open one.
    runTask(store->messages().loadHistory("300"));
    told();
    // READY makes the store ask for channel 101's history again. Leaving that unanswered keeps a
    // further reset out of the log.
    backend.once("GET", "/api/v1/channels/101/messages", FakeReply::silent());
    dispatch("READY", readyJson());
    QStringList resets = told();
    // The order in which channels are reset is not part of the contract, so the entries are sorted
    // before they are compared.
    resets.sort();
    EXPECT_EQ(resets, (QStringList{"reset 101", "reset 300"}));

    // READY dropped this list, so it has to be loaded again before deleting the conversation can
    // be seen to reset it.
    runTask(store->messages().loadHistory("300"));
    told();
    dispatch("PRIVATE_CHANNEL_DELETE", R"({"channel_id":"300"})");
    EXPECT_EQ(told(), QStringList{"reset 300"});
    EXPECT_TRUE(store->messages().messagesIn("300").isEmpty());
}

// Each reaction event tells the message's row once when it changes the message, never otherwise.
struct ReactionCase
{
    const char *name;
    // Brings the message into the state the row needs. Signals from these events are dropped
    // before the tested one is sent.
    QList<std::pair<const char *, QByteArray>> before;   // events applied first
    const char *t;
    QByteArray d;
    bool tells;
};

class WorkspaceReactionRows : public WorkspaceRows, public testing::WithParamInterface<ReactionCase>
{
};

// The rows that tell nothing are an own reaction added twice, an emoji the message does not have,
// an own reaction that was never given although another account's is there, and a message that is
// not loaded. In the last two removals the event itself is well formed; only the held state shows
// that nothing changes.
const ReactionCase kReactions[] = {
    {"first_of_its_kind", {}, "REACTION_ADD", R"({"channel_id":"101","message_id":"420","account_id":"2","emoji":"👍"})", true},
    {"mine_again", {{"REACTION_ADD", R"({"channel_id":"101","message_id":"420","account_id":"1","emoji":"👍"})"}},
     "REACTION_ADD", R"({"channel_id":"101","message_id":"420","account_id":"1","emoji":"👍"})", false},
    {"removed", {{"REACTION_ADD", R"({"channel_id":"101","message_id":"420","account_id":"2","emoji":"👍"})"}},
     "REACTION_REMOVE", R"({"channel_id":"101","message_id":"420","account_id":"2","emoji":"👍"})", true},
    {"removed_unknown_emoji", {}, "REACTION_REMOVE",
     R"({"channel_id":"101","message_id":"420","account_id":"2","emoji":"🎉"})", false},
    {"not_mine_to_remove", {{"REACTION_ADD", R"({"channel_id":"101","message_id":"420","account_id":"2","emoji":"👍"})"}},
     "REACTION_REMOVE", R"({"channel_id":"101","message_id":"420","account_id":"1","emoji":"👍"})", false},
    {"message_not_loaded", {}, "REACTION_ADD",
     R"({"channel_id":"101","message_id":"999","account_id":"2","emoji":"👍"})", false},
};

TEST_P(WorkspaceReactionRows, TellTheRowOnlyWhenTheMessageChanges)
{
    // Sent newest first, so 420 ends up at row 0. That is the row expected whenever an event tells
    // anything.
    loadPage("[" + messageJson("421") + "," + messageJson("420") + "]", false);
    for (const auto &[t, d] : GetParam().before)
        dispatch(t, d);
    // Forgets the reset from loading the page and the rows of the preparing events.
    told();
    dispatch(GetParam().t, GetParam().d);
    // Compares the whole log, so telling the row twice for one event fails as well.
    EXPECT_EQ(told(), GetParam().tells ? QStringList{"changed 101 0"} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceReactionRows, testing::ValuesIn(kReactions),
                         CaseName());

TEST_F(WorkspaceRows, ActionsTellTheirRows)
{
    loadPage(page(420, 422), false);
    told();
    // A copy, not a reference: the calls below change the list while this value stays as it was.
    // It is message 421, at row 1 of 420, 421, 422.
    const Message middle = store->messages().messagesIn("101")[1];
    backend.once("PATCH", "/api/v1/channels/101/messages/421", FakeReply::json(200, "{}"));
    runTask(store->messages().edit(middle, "edited"));
    backend.once("PUT", "/api/v1/channels/101/pins/421", FakeReply::raw(204));
    runTask(store->messages().pin(middle, true));
    dispatch("MESSAGE_UPDATE", R"({"channel_id":"101","id":"422","content":"changed"})");
    // The pin call has marked the message already, so the gateway's echo of it changes nothing and
    // adds no entry to the log.
    dispatch("MESSAGE_PIN", R"({"channel_id":"101","message_id":"421","pinned":true})");   // held so
    backend.once("DELETE", "/api/v1/channels/101/messages/420", FakeReply::raw(204));
    runTask(store->messages().remove(store->messages().messagesIn("101")[0]));
    // Five changes come in and four rows are told: the edit and the pin at row 1, the gateway's
    // update at row 2, and the removal at row 0.
    EXPECT_EQ(told(), (QStringList{"changed 101 1", "changed 101 1", "changed 101 2", "removed 101 0"}));
    EXPECT_EQ(ids(), "421 422");
    EXPECT_TRUE(indexed({"420"}));
}

TEST_F(WorkspaceRows, MembersAreFoundByAccountAndAnnouncedByServer)
{
    QSignalSpy members(&store->servers(), &Servers::membersChanged);
    // The list holds one id twice and two ids that a lookup by number could confuse: 02 would be
    // read as 2, and a7 is no number.
    backend.once("GET", "/api/v1/guilds/10/members",
                 FakeReply::json(200, "[" + kMe + "," + memberJson("2", "Two") + "," + memberJson("2", "Again") + ","
                                          + memberJson("02", "Zero two") + "," + memberJson("a7", "Letters") + "]"));
    runTask(store->servers().loadMembers("10", true));
    // One announcement for the whole list, not one for each member; the next line reads its
    // argument.
    ASSERT_EQ(members.size(), 1);
    EXPECT_EQ(members[0][0].toString(), "10");
    EXPECT_EQ(store->servers().member("10", u"2"_s)->displayName, "Two");   // the first listed
    EXPECT_EQ(store->servers().member("10", u"1"_s)->displayName, "Me");
    EXPECT_EQ(store->servers().member("10", u"3"_s), nullptr);
    // Server 10's members say nothing about server 20: the same account asked for there gives a
    // null pointer.
    EXPECT_EQ(store->servers().member("20", u"1"_s), nullptr);
    // Ids that are not plain numbers are found as they are spelled.
    EXPECT_EQ(store->servers().member("10", u"02"_s)->displayName, "Zero two");
    EXPECT_EQ(store->servers().member("10", u"a7"_s)->displayName, "Letters");
    // Neither the letters in a7 nor any part of it may be skipped to make it match 7.
    EXPECT_EQ(store->servers().member("10", u"7"_s), nullptr);
}

TEST_F(WorkspaceRows, PresencesAreAnnouncedWithTheirAccounts)
{
    // Two signals share the work: one names the accounts that changed, the other says that the
    // whole set was replaced.
    QSignalSpy presences(&store->people(), &People::presencesChanged);
    QSignalSpy resets(&store->people(), &People::presencesReset);
    dispatch("PRESENCE_UPDATE", R"({"account_id":"3","status":"idle"})");
    ASSERT_EQ(presences.size(), 1);
    EXPECT_EQ(presences[0][0].value<QList<QString>>(), QList<QString>{"3"});
    EXPECT_EQ(resets.size(), 0);

    // READY replaces them all, dropping those it does not bring, and says so once.
    backend.once("GET", "/api/v1/channels/101/messages", FakeReply::silent());
    dispatch("READY", readyJson(kGuilds, R"("presences":[{"account_id":"4","status":"online"}])"));
    // The replacement is told by the reset alone; account 4 is not announced one by one as well.
    EXPECT_EQ(presences.size(), 1);
    EXPECT_EQ(resets.size(), 1);
    // Account 3 was idle but is not in READY's list, so it falls back to offline and does not keep
    // its old status.
    EXPECT_EQ(store->people().statusOf("3"), PresenceStatus::Offline);
    EXPECT_EQ(store->people().statusOf("4"), PresenceStatus::Online);

    // A READY with none after one with none has nothing to say.
    backend.once("GET", "/api/v1/channels/101/messages", FakeReply::silent());
    dispatch("READY", readyJson(kGuilds, R"("presences":[])"));
    // Going from one presence to none is a change and is told. The same empty list once more is
    // not, so the count stays at 2 below.
    EXPECT_EQ(resets.size(), 2);
    backend.once("GET", "/api/v1/channels/101/messages", FakeReply::silent());
    dispatch("READY", readyJson(kGuilds, R"("presences":[])"));
    EXPECT_EQ(resets.size(), 2);

    dispatch("PRESENCE_UPDATE", R"({"account_id":"5"})");   // no status: dropped whole
    EXPECT_EQ(presences.size(), 1);
}

TEST_F(WorkspaceRows, DisposedStoreTellsNoRows)
{
    dispatch("MESSAGE_CREATE", messageJson("601"));
    told();
    // Puts a pending copy in the list, which the end of the post would normally change or remove.
    // The insertion itself is dropped from the log.
    QCoro::Task<> sending = store->messages().send("101", "late");
    told();
    // Comes while the post is still open, so the task finishes on a store that has been shut down.
    // It has to end normally and leave the rows alone.
    store->dispose();
    EXPECT_EQ(outcomeOf(std::move(sending)), Outcome::Ok);
    EXPECT_TRUE(told().isEmpty());
}

} // namespace

} // namespace tarvolin
