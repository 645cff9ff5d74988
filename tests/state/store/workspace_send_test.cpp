/*
 * Drives message sending against a fake backend, from the local copy that shows at once, through
 * the upload slot, the PUT of the bytes and the post, to the server's copy that replaces it. Many
 * tests start send() without running its task, read the nonce from the copy, script an answer
 * carrying that nonce and only then run the task. Two tables cover the request bodies and a
 * failure at each step. The other tests cover retries, the order of answer and gateway event,
 * concurrent sends and a new session. Most compare shape(), which condenses channel 101's list to
 * one string.
 */
#include "state/workspace_fixture.h"

#include "api/api_error.h"
#include "state/store/messages.h"
#include "state/store/place.h"

#include "support/outcome.h"
#include "support/named_cases.h"

#include <QFile>
#include <QRegularExpression>

namespace tarvolin {

namespace {

// Signed in with a token, after the standard READY with channel 101's history loaded empty.
class WorkspaceSend : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        // With a token set, API requests carry "Bearer secret". The upload test expects that
        // header on the slot request and expects it to be absent from the PUT.
        api.setToken(QStringLiteral("secret"));
        ready();
    }

    // The bucket is a path on the fake backend itself, outside /api/v1, so its requests can be
    // scripted and counted like the others. The query has to reach the PUT unchanged, and the
    // first test checks it there.
    QByteArray uploadAddress() const
    {
        return backend.baseUrl().toString().toLatin1() + "/bucket/f1?sig=abc";
    }

    // A slot at the fake bucket, and the bucket taking the bytes.
    void scriptUploads()
    {
        // Each slot request gets the same id and address, which is enough because no test here
        // sends more than one file. A test that needs an upload step to fail registers its own
        // reply on the same route after this call.
        backend.on("POST", "/api/v1/channels/101/attachments",
                   FakeReply::json(200, R"({"upload_url":")" + uploadAddress() + R"(","id":"a1"})"));
        backend.on("PUT", "/bucket/f1", FakeReply::raw(200));
    }

    // The newest message of channel 101, which is the copy under delivery right after send().
    Message newest() const { return store->messages().messagesIn("101").last(); }

    // The server's copy of the message sent under `nonce`.
    static QByteArray stored(const QString &nonce, const QByteArray &id = "600")
    {
        // The nonce ties this message to the local copy. The author is account 1, the signed-in
        // one, so the message counts as the user's own.
        return messageJson(id, "101", "1", R"("nonce":")" + nonce.toLatin1() + '"');
    }

    // Writes the list in order as ids joined by spaces. Local ids start with '~' and hold a random
    // nonce, so they become "copy", followed by the state. Message 550 followed by a failed copy
    // gives "550 copy(failed)", and an empty list gives "".
    QString shape() const
    {
        QStringList out;
        for (const Message &m : store->messages().messagesIn("101"))
            out << (m.id.text().startsWith('~') ? "copy" : m.id.text()) + (m.pending ? "(pending)" : "")
                       + (m.failed ? "(failed)" : "");
        return out.join(' ');
    }

    // Counts channel 101 only. Posts to channel 102 in the later tests do not show up here.
    QList<FakeRequest> posts() const
    {
        return backend.requestsTo("POST", "/api/v1/channels/101/messages");
    }
};

// Follows one send that has everything attached: the local copy, the three requests in turn, then
// the gateway event for the same message.
TEST_F(WorkspaceSend, MessageWithAFileIsUploadedPostedAndShownOnce)
{
    scriptUploads();
    const QList<Upload> files{Upload(QStringLiteral("a.png"), QByteArray("abc"))};
    const ServerSticker sticker{.id = "s9", .name = "wave", .emoji = "👋", .url = "https://cdn.example/s9"};
    const int before = changes;
    // The task starts running when send() is called and returns at its first wait. That is why the
    // copy and a single change notice can be checked before the event loop turns.
    QCoro::Task<> sending = store->messages().send("101", "hi", files, QStringLiteral("420"), sticker);

    // The copy shows at once, before any answer.
    EXPECT_EQ(changes, before + 1);
    const Message copy = newest();
    ASSERT_FALSE(copy.nonce.isEmpty());
    const QString nonce = copy.nonce.text();
    // The nonce is 16 digits or lower-case letters, and the local id is the same text behind a
    // '~'. shape() depends on that prefix to tell copies from stored messages.
    EXPECT_TRUE(QRegularExpression("^[0-9a-z]{16}$").match(nonce).hasMatch()) << nonce.toStdString();
    EXPECT_EQ(copy.id, "~" + nonce);
    EXPECT_EQ(copy.authorId, "1");
    EXPECT_EQ(copy.authorName, "Me");
    EXPECT_EQ(copy.content, "hi");
    EXPECT_EQ(copy.extras().replyTo, "420");
    EXPECT_TRUE(copy.pending);
    EXPECT_FALSE(copy.failed);
    ASSERT_TRUE(copy.extras().sticker);
    EXPECT_EQ(copy.extras().sticker->id, "s9");
    EXPECT_EQ(copy.extras().sticker->url, "https://cdn.example/s9");
    ASSERT_EQ(copy.extras().attachments.size(), 1);
    EXPECT_EQ(copy.extras().attachments[0].filename, "a.png");
    // The size is the byte count of "abc". The type stays generic although the name ends in .png,
    // and the attachment has no id until a slot is granted.
    EXPECT_EQ(copy.extras().attachments[0].size, 3);
    EXPECT_EQ(copy.extras().attachments[0].contentType, "application/octet-stream");
    EXPECT_TRUE(copy.extras().attachments[0].id.isEmpty());

    // This can only be scripted now, because the answer must repeat the nonce that send() made.
    // The upload steps still lie ahead of the post, so the answer is in place in time.
    backend.once("POST", "/api/v1/channels/101/messages", FakeReply::json(200, stored(nonce)));
    runTask(std::move(sending));

    const QList<FakeRequest> slots = backend.requestsTo("POST", "/api/v1/channels/101/attachments");
    ASSERT_EQ(slots.size(), 1);
    // Bodies are compared as exact bytes, so the order of the fields matters as well as their
    // values.
    EXPECT_EQ(slots[0].body, R"({"filename":"a.png","size":3})");
    EXPECT_EQ(slots[0].header("Authorization"), "Bearer secret");
    const QList<FakeRequest> puts = backend.requestsTo("PUT", "/bucket/f1");
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts[0].query, "sig=abc");
    EXPECT_EQ(puts[0].body, "abc");
    // The bucket shares the API's host here, so the token has to be held back by kind of request
    // and not by host.
    EXPECT_EQ(puts[0].headerCount("Authorization"), 0);
    ASSERT_EQ(posts().size(), 1);
    EXPECT_EQ(posts()[0].body, R"({"content":"hi","nonce":")" + nonce.toLatin1()
                                   + R"(","reply_to":"420","attachment_ids":["a1"],"sticker_id":"s9"})");
    EXPECT_EQ(files[0].id(), "a1");   // the composer's own record learns the slot too

    // The answer has already replaced the copy with message 600. The event brings the same message
    // again and must not add a second entry.
    dispatch("MESSAGE_CREATE", stored(nonce));
    EXPECT_EQ(shape(), "600");
    const auto channel = store->channelById("101");
    EXPECT_EQ(channel->lastMessageId, "600");
    // The user's own message moves the read mark along with the last message, so the channel does
    // not turn unread by sending.
    EXPECT_EQ(channel->lastReadId, "600");
    EXPECT_EQ(channel->mentionCount, 0);
}

// What reaches the server for messages of each kind.
struct BodyCase
{
    const char *name;
    QString text;
    std::optional<QString> replyTo;
    std::optional<ServerSticker> sticker;
    QByteArray expected;   // "N" stands for the nonce
};

// Optional fields are left out when unset, but content is sent even when it is empty. A sticker
// without an id adds no field at all, so the last row has the same body as the first.
const BodyCase kBodies[] = {
    {"plain", "hi", std::nullopt, std::nullopt, R"({"content":"hi","nonce":"N"})"},
    {"reply", "hi", "420", std::nullopt, R"({"content":"hi","nonce":"N","reply_to":"420"})"},
    {"sticker_without_text", "", std::nullopt, ServerSticker{.id = "s9", .name = "wave"},
     R"({"content":"","nonce":"N","sticker_id":"s9"})"},
    {"sticker_without_id", "hi", std::nullopt, ServerSticker{.name = "wave"},
     R"({"content":"hi","nonce":"N"})"},
};

class WorkspaceSendBodies : public WorkspaceSend, public testing::WithParamInterface<BodyCase>
{
};

TEST_P(WorkspaceSendBodies, HoldOnlyWhatTheMessageHas)
{
    const BodyCase &c = GetParam();
    QCoro::Task<> sending = store->messages().send("101", c.text, {}, c.replyTo, c.sticker);
    const QString nonce = newest().nonce.text();
    backend.once("POST", "/api/v1/channels/101/messages", FakeReply::json(200, stored(nonce)));
    runTask(std::move(sending));
    ASSERT_EQ(posts().size(), 1);
    // The row is const and replace() edits in place, hence the copy. Matching the quotes too keeps
    // a plain letter N elsewhere in the body untouched.
    EXPECT_EQ(posts()[0].body, QByteArray(c.expected).replace("\"N\"", '"' + nonce.toLatin1() + '"'));
    EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/channels/101/attachments").isEmpty());
    EXPECT_EQ(shape(), "600");
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceSendBodies, testing::ValuesIn(kBodies),
                         CaseName());

// Where a delivery fails and what that leaves: a refused message is removed and its error goes
// back; any other failure keeps the copy, marked failed.
enum class Step { Slot, Put, Post };

// The reply goes on the route of the given step, while the upload steps before it succeed. With
// kept set, send() ends normally and the copy stays; otherwise the copy goes and the caller gets
// the error.
struct FailureCase
{
    const char *name;
    Step step;
    FakeReply reply;
    bool kept;
    bool timesOut = false;   // the reply never comes: only this case waits on a short limit
};

// Status alone does not decide. A post answered 400 is refused for "too_long" but kept for
// "upload_failed", and a 403 refuses the message when it comes from the slot or the post but not
// when it comes from the bucket. Answers that cannot be read as a message count as failures even
// with status 200.
const FailureCase kFailures[] = {
    {"post_forbidden", Step::Post, FakeReply::json(403, R"({"error":"missing_access"})"), false},
    {"post_invalid", Step::Post, FakeReply::json(400, R"({"error":"too_long"})"), false},
    {"post_not_found", Step::Post, FakeReply::json(404, R"({"error":"not_found"})"), false},
    {"post_slow_mode", Step::Post, FakeReply::json(429, R"({"error":"too_soon","retry_after":3})"), true},
    {"post_upload_failed_code", Step::Post, FakeReply::json(400, R"({"error":"upload_failed"})"), true},
    {"post_server_error", Step::Post, FakeReply::json(500, R"({"error":"internal"})"), true},
    {"post_unavailable", Step::Post, FakeReply::raw(503), true},
    {"post_not_json", Step::Post, FakeReply::raw(200, "oops", "text/plain"), true},
    {"post_not_a_message", Step::Post, FakeReply::json(200, R"({"id":"600"})"), true},
    {"post_hang_up", Step::Post, FakeReply::hangUp(), true},
    {"post_time_out", Step::Post, FakeReply::silent(), true, true},
    {"slot_forbidden", Step::Slot, FakeReply::json(403, R"({"error":"too_large"})"), false},
    {"slot_server_error", Step::Slot, FakeReply::json(502, R"({"error":"bad_gateway"})"), true},
    {"slot_local_file", Step::Slot,
     FakeReply::json(200, R"({"upload_url":"file:///tmp/tarvolin-upload","id":"a1"})"), true},
    {"put_forbidden", Step::Put, FakeReply::raw(403), true},
    {"put_server_error", Step::Put, FakeReply::raw(500), true},
};

class WorkspaceSendFailures : public WorkspaceSend, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(WorkspaceSendFailures, RemoveRefusedCopiesAndKeepTheOthers)
{
    const FailureCase &c = GetParam();
    if (c.timesOut)
        api.setLimits({.head = 400ms});
    // Both upload steps are scripted to succeed first, and the loop below then replaces the reply
    // of the failing step. Calling this after the loop would put the good replies back over the
    // bad one.
    scriptUploads();
    const std::pair<Step, std::pair<QByteArray, QByteArray>> routes[] = {
        {Step::Slot, {"POST", "/api/v1/channels/101/attachments"}},
        {Step::Put, {"PUT", "/bucket/f1"}},
        {Step::Post, {"POST", "/api/v1/channels/101/messages"}},
    };
    for (const auto &[step, route] : routes) {
        if (step == c.step)
            backend.on(route.first, route.second, c.reply);
    }
    const QList<Upload> files{Upload(QStringLiteral("a.png"), QByteArray("abc"))};
    const Outcome outcome = outcomeOf(store->messages().send("101", "hi", files));

    // A kept copy carries the failure itself, so the task ends without an error.
    // "post_server_error" gives Ok and "copy(failed)", while "post_forbidden" gives Refused and an
    // empty list.
    EXPECT_EQ(outcome, c.kept ? Outcome::Ok : Outcome::Refused);
    EXPECT_EQ(shape(), c.kept ? "copy(failed)" : "");
    // Never more than once: a post that the server may have stored is not repeated unasked.
    EXPECT_EQ(posts().size(), c.step == Step::Post ? 1 : 0);
    // Without a usable slot there is nowhere to put the bytes. The row with a file address belongs
    // here too: its slot answer is 200, yet no PUT may follow.
    if (c.step == Step::Slot) {
        EXPECT_TRUE(backend.requestsTo("PUT", "/bucket/f1").isEmpty());
    }
    // This is the path that "slot_local_file" offers as its upload address, so a file there would
    // mean the bytes were written to disk. It is checked on every row, so it must not exist before
    // the run.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/tarvolin-upload")));
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceSendFailures, testing::ValuesIn(kFailures),
                         CaseName());

// The table above only tells refusal from success. This checks that the status and the server's
// error code reach the caller intact.
TEST_F(WorkspaceSend, RefusalHandsTheServersErrorBack)
{
    backend.once("POST", "/api/v1/channels/101/messages",
                 FakeReply::json(403, R"({"error":"missing_access"})"));
    try {
        runTask(store->messages().send("101", "hi"));
        FAIL() << "the refusal did not reach the caller";
    } catch (const ApiError &error) {
        EXPECT_EQ(error.status(), 403);
        EXPECT_EQ(error.error(), "missing_access");
    }
}

TEST_F(WorkspaceSend, RetryPostsAgainWithoutUploadingAgain)
{
    scriptUploads();
    backend.once("POST", "/api/v1/channels/101/messages", FakeReply::json(500, R"({"error":"internal"})"));
    const QList<Upload> files{Upload(QStringLiteral("a.png"), QByteArray("abc"))};
    runTask(store->messages().send("101", "hi", files));
    ASSERT_EQ(shape(), "copy(failed)");
    const Message failed = newest();

    // The nonce is known from the failed copy, so this answer can be scripted before the retry
    // starts.
    backend.once("POST", "/api/v1/channels/101/messages", FakeReply::json(200, stored(failed.nonce.text())));
    const int before = changes;
    QCoro::Task<> retrying = store->messages().retry(failed);
    // The retry reuses the entry already in the list: it turns from failed to pending at once,
    // with a single change notice and no second copy.
    EXPECT_EQ(shape(), "copy(pending)");
    EXPECT_EQ(changes, before + 1);
    runTask(std::move(retrying));

    EXPECT_EQ(shape(), "600");
    // The slot and the bytes from the first attempt are still good, so the counts stay at one each
    // while the posts go to two.
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/channels/101/attachments").size(), 1);
    EXPECT_EQ(backend.requestsTo("PUT", "/bucket/f1").size(), 1);
    ASSERT_EQ(posts().size(), 2);
    EXPECT_EQ(posts()[1].body, posts()[0].body);   // the same nonce and attachment ids
}

TEST_F(WorkspaceSend, StoredMessageWhoseAnswerWasLostReplacesItsFailedCopy)
{
    // A 502 does not tell whether the server stored the message. The event below settles it,
    // because it carries the nonce of the failed copy.
    backend.once("POST", "/api/v1/channels/101/messages", FakeReply::json(502, R"({"error":"bad_gateway"})"));
    runTask(store->messages().send("101", "hi"));
    const Message failed = newest();
    ASSERT_TRUE(failed.failed);

    dispatch("MESSAGE_CREATE", stored(failed.nonce.text()));
    EXPECT_EQ(shape(), "600");
    runTask(store->messages().retry(failed));   // delivered already: nothing to post
    EXPECT_EQ(posts().size(), 1);
    EXPECT_EQ(shape(), "600");
}

// The server's copy arrives twice, as the answer and through the gateway, in either order.
class WorkspaceSendOrder : public WorkspaceSend, public testing::WithParamInterface<bool>
{
};

TEST_P(WorkspaceSendOrder, ServerCopyShowsOnce)
{
    const bool eventFirst = GetParam();
    QCoro::Task<> sending = store->messages().send("101", "hi");
    const QString nonce = newest().nonce.text();
    // The delay holds the answer back long enough for the event to overtake it. Without it the
    // answer could win the race and both rows would test the same order.
    backend.once("POST", "/api/v1/channels/101/messages",
                 FakeReply::json(200, stored(nonce)).delayed(eventFirst ? 200ms : 0ms));
    if (eventFirst) {
        // The event may only come once the backend has the post, as a real server would send it.
        ASSERT_TRUE(waitUntil([&] { return !posts().isEmpty(); }));
        dispatch("MESSAGE_CREATE", stored(nonce));
        EXPECT_EQ(shape(), "600");
        runTask(std::move(sending));
    } else {
        runTask(std::move(sending));
        EXPECT_EQ(shape(), "600");
        dispatch("MESSAGE_CREATE", stored(nonce));
    }
    EXPECT_EQ(shape(), "600");
    EXPECT_EQ(store->channelById("101")->lastMessageId, "600");
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceSendOrder, testing::Bool(),
                         [](const auto &row) { return row.param ? "event_first" : "answer_first"; });

TEST_F(WorkspaceSend, ConcurrentSendsMeetTheirOwnCopies)
{
    QCoro::Task<> first = store->messages().send("101", "one");
    const QString firstNonce = newest().nonce.text();
    QCoro::Task<> second = store->messages().send("101", "two");
    const QString secondNonce = newest().nonce.text();
    EXPECT_NE(firstNonce, secondNonce);
    // Whichever post arrives first gets the first answer: each copy is found by its nonce.
    backend.once("POST", "/api/v1/channels/101/messages", FakeReply::json(200, stored(secondNonce, "601")));
    backend.once("POST", "/api/v1/channels/101/messages", FakeReply::json(200, stored(firstNonce, "600")));
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(shape(), "600 601");
}

// Only channel 101 has its history loaded by the fixture, so the copy has to create the list of
// channel 102 itself. The empty error body also shows that a 500 needs no error code to keep the
// copy.
TEST_F(WorkspaceSend, SendingIntoAnUnloadedChannelStartsItsList)
{
    backend.once("POST", "/api/v1/channels/102/messages", FakeReply::json(500, "{}"));
    runTask(store->messages().send("102", "hi"));
    ASSERT_EQ(store->messages().messagesIn("102").size(), 1);
    EXPECT_TRUE(store->messages().messagesIn("102")[0].failed());
}

TEST_F(WorkspaceSend, FailedCopiesAndTheirFilesOutliveANewSession)
{
    scriptUploads();
    backend.once("POST", "/api/v1/channels/101/messages", FakeReply::json(500, R"({"error":"internal"})"));
    backend.once("POST", "/api/v1/channels/102/messages", FakeReply::json(500, R"({"error":"internal"})"));
    const QList<Upload> files{Upload(QStringLiteral("a.png"), QByteArray("abc"))};
    runTask(store->messages().send("101", "hi", files));
    runTask(store->messages().send("102", "elsewhere"));
    ASSERT_EQ(shape(), "copy(failed)");

    // The server forgets the session; the gateway identifies afresh and a new READY comes.
    backend.gateway().closeWith(4009);
    // The count includes the first connection, so two means that the client has come back.
    ASSERT_TRUE(backend.gateway().waitForConnections(2, 1500));
    backend.gateway().hello(60000);
    // The client's frame on the new connection must arrive before READY is sent to it.
    ASSERT_FALSE(backend.gateway().nextFrame().text.isEmpty());
    // Scripted before ready(), since the open channel loads its history again for the new session.
    backend.once("GET", "/api/v1/channels/101/messages", FakeReply::json(200, "[" + messageJson("550") + "]"));
    ready();
    // The fresh page replaces what the server knows, and the failed copy, which the server does
    // not know, is put after it.
    EXPECT_EQ(shape(), "550 copy(failed)");

    // The channel that was not open loads its page when opened, and keeps its copy after it.
    backend.once("GET", "/api/v1/channels/102/messages", FakeReply::json(200, "[" + messageJson("560", "102") + "]"));
    store->place().openChannel("102");
    ASSERT_TRUE(waitUntil([&] { return store->messages().messagesIn("102").size() == 2; }));
    EXPECT_EQ(store->messages().messagesIn("102")[0].id(), "560");
    EXPECT_TRUE(store->messages().messagesIn("102")[1].failed());

    // The retry still has its file: the message is posted again, nothing is uploaded again.
    const Message failed = store->messages().messagesIn("101").last();
    backend.once("POST", "/api/v1/channels/101/messages", FakeReply::json(200, stored(failed.nonce.text())));
    runTask(store->messages().retry(failed));
    EXPECT_EQ(shape(), "550 600");
    EXPECT_EQ(backend.requestsTo("PUT", "/bucket/f1").size(), 1);
    // The first attempt and the retry. The failed post to channel 102 is not counted by posts().
    ASSERT_EQ(posts().size(), 2);
    EXPECT_EQ(posts()[1].body, posts()[0].body);
}

TEST_F(WorkspaceSend, TypingGoesThroughTheGateway)
{
    store->messages().typing("101");
    // Typing is sent as a gateway frame and not as an API request, so it is read from the socket.
    // A missing field reads as an empty string and fails the comparison.
    const ClientFrame frame = backend.gateway().nextFrame();
    EXPECT_EQ(frame.json["op"].textOr(QString()), "typing");
    EXPECT_EQ(frame.json["d"]["channel_id"].textOr(QString()), "101");
}

} // namespace

} // namespace tarvolin
