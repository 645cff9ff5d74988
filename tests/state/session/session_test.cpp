/*
 * Drives a Session against a fake HTTP backend and a secure store that can be told to fail or to
 * lag, and checks what each call leaves in four places: the account in the session, the token in
 * Api, the token in the store, and the signals sent. A fixture wires these together and the test
 * suites derive from it, mostly feeding one test body from a table of cases. A test first seeds
 * the store and registers replies, then runs the coroutine to its end, and only then compares.
 * Signal counts matter as much as state, so setup that signals has to clear the record before the
 * step under test.
 */
#include "state/session/session.h"

#include "api/api_error.h"
#include "platform/memory_secure_store.h"

#include "support/async.h"
#include "support/failable_store.h"
#include "support/fake_backend.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {

// A complete account that reads without error. The failing rows below depart from it: one sends
// the id as a number, another sends the id alone.
const QByteArray kMe = R"({"id":"1","username":"ann","display_name":"Ann","status":"online"})";
const QByteArray kMePath = "/api/v1/me";

// One session on the fake backend, with the server choice answered by the site itself.
class SessionFixture : public testing::Test
{
protected:
    SessionFixture()
    {
        // The limits are set before any request goes out, so a reply that never comes fails within
        // a fraction of a second and does not stall the test.
        api.setLimits({.head = 300ms, .upload = 400ms, .route = 300ms});
        backend.on("GET", "/route", FakeReply::raw(200, "site"));
        // Stores the value of busy() at the moment of the signal, so the record shows how many
        // times the session signalled and also whether it had finished its work by then.
        QObject::connect(&session, &Session::changed, &session,
                         [this] { notices.push_back(session.busy()); });
    }

    // Signed in with the token "tok", through a restore; the notices start afresh.
    void signIn()
    {
        // The seeding write goes through the same store that a test may have set to fail, so the
        // switch has to be off first.
        store->failWrite = false;
        // The token has to be in the store before restore() runs, since that is where the restore
        // takes it from.
        runTask(store->write(Session::kTokenKey, "tok"));
        backend.once("GET", kMePath, FakeReply::json(200, kMe));
        runTask(session.restore());
        // A fatal assertion returns from the enclosing function, which is why this helper gives
        // back void. It ends the helper only, not the test that called it.
        ASSERT_TRUE(session.me());
        // The restore itself signals once. Without this, a test expecting one notice for its own
        // step would find two.
        notices.clear();
    }

    // The order of these members is needed: Api takes the backend's address, and the session takes
    // both Api and the store. Destruction runs the other way, so the session goes before what it
    // refers to.
    FakeBackend backend;
    Api api{backend.baseUrl(), FakeBackend::unreachableUrl()};
    // Shared with the session, so a test can switch failures on and read the stored token while
    // the session uses the same store. Some tests also hand it to a second session.
    std::shared_ptr<FailableStore> store = std::make_shared<FailableStore>();
    Session session{api, store};
    std::vector<bool> notices;   // busy() at each changed()
};

// What a restore with a stored token (or none) leaves behind.
struct RestoreCase
{
    const char *name;
    // Without a value nothing is written before the restore, so the store starts empty.
    std::optional<QString> stored;
    FakeReply me;
    const char *account;            // the account's id; "" for none
    std::optional<QString> token;   // in Api and in the store afterwards
};

// Of these answers only the 401 costs the user the token. A 403, a 500, an account that does not
// parse and a dropped connection all leave "tok" in Api and in the store, with no account set, so
// that a later restore can use it. In the unreadable row the id is the number 1 where the text "1"
// is needed.
const RestoreCase kRestores[] = {
    {"no_token", std::nullopt, FakeReply::json(200, kMe), "", std::nullopt},
    {"signed_in", "tok", FakeReply::json(200, kMe), "1", "tok"},
    {"refused", "tok", FakeReply::json(401, R"({"error":"unauthorized"})"), "", std::nullopt},
    {"forbidden", "tok", FakeReply::json(403, R"({"error":"missing_access"})"), "", "tok"},
    {"server_error", "tok", FakeReply::raw(500), "", "tok"},
    {"unreadable_account", "tok", FakeReply::json(200, R"({"id":1})"), "", "tok"},
    {"hung_up", "tok", FakeReply::hangUp(), "", "tok"},
};

class SessionRestores : public SessionFixture, public testing::WithParamInterface<RestoreCase>
{
};

// The restore must end normally in every row, since runTask rethrows what the task threw. A bad
// answer therefore shows up as a missing account and not as an exception.
TEST_P(SessionRestores, KeepTheTokenUnlessRefused)
{
    if (GetParam().stored)
        runTask(store->write(Session::kTokenKey, *GetParam().stored));
    // Registered for the row without a token too. A needless request there would get a good
    // account and fail the checks on the account and on the request count.
    backend.on("GET", kMePath, GetParam().me);
    runTask(session.restore());

    EXPECT_FALSE(session.busy());
    // The braces make a list with one element, false: exactly one signal, sent when the session
    // was no longer busy.
    EXPECT_EQ(notices, std::vector<bool>{false});
    // A null QString compares equal to an empty one, so "" in the table stands for no account.
    EXPECT_EQ(session.me() ? session.me()->id : QString(), GetParam().account);
    EXPECT_EQ(api.token(), GetParam().token);
    EXPECT_EQ(store->token(), GetParam().token);
    const auto asked = backend.requestsTo("GET", kMePath);
    // The account is asked for exactly when a token was stored.
    EXPECT_EQ(asked.isEmpty(), !GetParam().stored);
    if (!asked.isEmpty()) {
        EXPECT_EQ(asked.first().header("Authorization"), "Bearer " + GetParam().stored->toUtf8());
    }
}

INSTANTIATE_TEST_SUITE_P(Session, SessionRestores, testing::ValuesIn(kRestores), CaseName());

TEST_F(SessionFixture, RestoreKeepsTheTokenWhenNoServerAnswers)
{
    // Both addresses given to Api are unreachable, so choosing a server fails as well as asking
    // for the account. This needs its own Api and session, because the fixture's pair has a
    // working backend.
    Api lost(FakeBackend::unreachableUrl(), FakeBackend::unreachableUrl());
    lost.setLimits({.head = 300ms, .upload = 400ms, .route = 300ms});
    Session offline(lost, store);
    runTask(store->write(Session::kTokenKey, "tok"));
    runTask(offline.restore());
    EXPECT_FALSE(offline.busy());
    EXPECT_FALSE(offline.me());
    // The token read from the store reaches Api even though no request could succeed, and the
    // failure does not delete it from the store.
    EXPECT_EQ(lost.token(), "tok");
    EXPECT_EQ(store->token(), "tok");
}

TEST_F(SessionFixture, RestoreKeepsTheHeldTokenWhenTheStoreCannotBeRead)
{
    api.setToken("tok");   // held since an earlier attempt
    store->failRead = true;
    // Also shows that a failed read does not escape from restore(), since runTask would rethrow
    // it.
    runTask(session.restore());
    EXPECT_FALSE(session.busy());
    EXPECT_EQ(notices, std::vector<bool>{false});
    EXPECT_EQ(api.token(), "tok");
    // The token Api already holds is kept but not tried: without a successful read the restore
    // asks for no account.
    EXPECT_TRUE(backend.requestsTo("GET", kMePath).isEmpty());
}

TEST_F(SessionFixture, TryingAgainIsBusyUntilItEndsAndPicksTheServerAgain)
{
    runTask(store->write(Session::kTokenKey, "tok"));
    // Leaves the session with a token and no account, the state from which a user would try again.
    backend.once("GET", kMePath, FakeReply::raw(500));
    runTask(session.restore());
    ASSERT_FALSE(session.me());

    // The delay keeps the second restore open for 100 ms after its request arrives, long enough to
    // look at busy() in between.
    backend.once("GET", kMePath, FakeReply::json(200, kMe).delayed(100ms));
    // The coroutine starts running at the call and is held in a variable, so the test can look at
    // the session while it is under way.
    auto again = session.restore();
    // The first restore made one request, so a count of 2 means the second has reached the server
    // and is waiting for its answer.
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("GET", kMePath).size() == 2; }));
    EXPECT_TRUE(session.busy());
    runTask(std::move(again));

    // The first false ends the first restore, which did not announce its start. The second restore
    // announces both its start, true, and its end, false.
    EXPECT_EQ(notices, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(session.me()->id, "1");
    // One route request for each restore: the earlier choice of server is not reused.
    EXPECT_EQ(backend.requestsTo("GET", "/route").size(), 2);
}

TEST_F(SessionFixture, RefusedTokenThatCannotBeDeletedStillEndsTheRestore)
{
    runTask(store->write(Session::kTokenKey, "tok"));
    store->failRemove = true;
    backend.on("GET", kMePath, FakeReply::json(401, R"({"error":"unauthorized"})"));
    // The store's error reaches the caller, but only after the session has left its busy state,
    // signalled and dropped the token from Api, as the next lines check.
    EXPECT_THROW(runTask(session.restore()), SecureStoreError);
    EXPECT_FALSE(session.busy());
    EXPECT_EQ(notices, std::vector<bool>{false});
    EXPECT_EQ(api.token(), std::nullopt);
}

// The result of a sign-in step as one comparable text.
std::string describe(const std::optional<Verified> &result)
{
    // No value means there is no outcome yet, as for a poll that is still pending. The send-code
    // row also uses it, because that call has no result.
    if (!result)
        return "none";
    // std::get_if takes a pointer to the variant, so the optional is opened first. The arguments
    // are filled in one pass, so a value that contains "%2" is not replaced again. Empty fields
    // leave bare commas: a token alone gives "needs_profile(su-1,,,)".
    if (const auto *profile = std::get_if<NeedsProfile>(&*result))
        return QStringLiteral("needs_profile(%1,%2,%3,%4)")
            .arg(profile->signupToken, profile->name, profile->username, profile->email)
            .toStdString();
    if (const auto *link = std::get_if<LinkDiscord>(&*result))
        return QStringLiteral("link_discord(%1,%2)").arg(link->email, link->linkTicket).toStdString();
    // Reached for an alternative that needs no details. Who was signed in is checked through the
    // session's account.
    return "signed_in";
}

using Step = std::function<QCoro::Task<std::optional<Verified>>(Session &)>;

// Each sign-in call: what it sends, what it makes of the answer and whom it signs in.
struct StepCase
{
    const char *name;
    // Calls with other return types are wrapped into this one, so a single test body can run every
    // row.
    Step step;
    QByteArray method;
    QByteArray path;
    FakeReply reply;
    QByteArray body;     // as sent
    const char *result;
    const char *account;   // "1" from GET /me, "2" from the answer, "" when not signed in
};

// The lambda captures nothing, so its coroutine depends only on the session reference, and the
// session outlives the task.
const Step kVerify = [](Session &s) -> QCoro::Task<std::optional<Verified>> {
    co_return co_await s.verify("ann@example.com", "123456");
};
const Step kPoll = [](Session &s) -> QCoro::Task<std::optional<Verified>> {
    co_return co_await s.pollDiscord("st-1");
};

// Bodies are compared byte for byte, so the order of the keys counts. In verify_signup_token_wins
// the answer holds both tokens: the signup token decides, nobody is signed in, "tok" is not kept,
// and the name in the answer is not passed on, unlike in poll_profile. A poll reads an empty 200,
// an empty object and a 204 alike as pending. Null and absent profile fields become empty text.
const StepCase kSteps[] = {
    {"send_code",
     [](Session &s) -> QCoro::Task<std::optional<Verified>> {
         co_await s.sendCode("ann@example.com");
         co_return std::nullopt;
     },
     "POST", "/api/v1/auth/code", FakeReply::json(200, R"({"sent":true})"),
     R"({"email":"ann@example.com"})", "none", ""},
    {"verify", kVerify, "POST", "/api/v1/auth/verify", FakeReply::json(200, R"({"token":"tok"})"),
     R"({"email":"ann@example.com","code":"123456","device":"Windows"})", "signed_in", "1"},
    {"verify_with_ticket",
     [](Session &s) -> QCoro::Task<std::optional<Verified>> {
         // With a ticket the body gains "discord_ticket" as its last key. Without one, as in the
         // row before, the key is left out.
         co_return co_await s.verify("ann@example.com", "123456", QStringLiteral("lt-1"));
     },
     "POST", "/api/v1/auth/verify", FakeReply::json(200, R"({"token":"tok"})"),
     R"({"email":"ann@example.com","code":"123456","device":"Windows","discord_ticket":"lt-1"})",
     "signed_in", "1"},
    {"verify_signup_token_wins", kVerify, "POST", "/api/v1/auth/verify",
     FakeReply::json(200, R"({"token":"tok","signup_token":"su-1","name":"Ann"})"),
     R"({"email":"ann@example.com","code":"123456","device":"Windows"})", "needs_profile(su-1,,,)",
     ""},
    {"sign_up",
     [](Session &s) -> QCoro::Task<std::optional<Verified>> {
         // The date goes out as year, month and day padded with zeros, so 2001, 3, 5 becomes
         // "2001-03-05".
         co_await s.signUp("su-1", QDate(2001, 3, 5), "Ann Lee", "ann");
         // Made here and not taken from signUp(), so "signed_in" says little in this row. The
         // proof is the account "2", which differs from the "1" that GET /me would give.
         co_return SignedIn{};
     },
     "POST", "/api/v1/auth/signup",
     FakeReply::json(200, R"({"token":"tok","me":{"id":"2","username":"ann","display_name":"Ann Lee","status":"online"}})"),
     R"({"signup_token":"su-1","username":"ann","display_name":"Ann Lee","birth_date":"2001-03-05","device":"Windows"})",
     "signed_in", "2"},
    {"poll_pending", kPoll, "GET", "/api/v1/auth/discord/st-1", FakeReply::raw(200), "", "none", ""},
    {"poll_pending_object", kPoll, "GET", "/api/v1/auth/discord/st-1", FakeReply::json(200, "{}"),
     "", "none", ""},
    {"poll_state_encoded",
     [](Session &s) -> QCoro::Task<std::optional<Verified>> {
         // The state has to stay one path segment: the slash becomes %2F, the space %20 and the
         // question mark %3F. Unencoded, the slash would split the path and the question mark
         // would start a query.
         co_return co_await s.pollDiscord("a/b c?");
     },
     "GET", "/api/v1/auth/discord/a%2Fb%20c%3F", FakeReply::raw(204), "", "none", ""},
    {"poll_token", kPoll, "GET", "/api/v1/auth/discord/st-1",
     FakeReply::json(200, R"({"token":"tok"})"), "", "signed_in", "1"},
    {"poll_link", kPoll, "GET", "/api/v1/auth/discord/st-1",
     FakeReply::json(200, R"({"link_ticket":"lt-1","email":"ann@example.com"})"), "",
     "link_discord(ann@example.com,lt-1)", ""},
    {"poll_link_without_email", kPoll, "GET", "/api/v1/auth/discord/st-1",
     FakeReply::json(200, R"({"link_ticket":"lt-1"})"), "", "link_discord(,lt-1)", ""},
    {"poll_profile", kPoll, "GET", "/api/v1/auth/discord/st-1",
     FakeReply::json(200, R"({"signup_token":"su-1","name":"Ann","username":"ann_l","email":"a@x.io"})"),
     "", "needs_profile(su-1,Ann,ann_l,a@x.io)", ""},
    {"poll_profile_defaults", kPoll, "GET", "/api/v1/auth/discord/st-1",
     FakeReply::json(200, R"({"signup_token":"su-1","name":null})"), "", "needs_profile(su-1,,,)",
     ""},
};

class SessionSteps : public SessionFixture, public testing::WithParamInterface<StepCase>
{
};

TEST_P(SessionSteps, SendTheirBodyAndReadTheAnswer)
{
    runTask(session.restore());   // signed out, as the sign-in page finds it
    // Drops the notice from the restore above, so that only the step's own signals are counted.
    notices.clear();
    backend.on(GetParam().method, GetParam().path, GetParam().reply);
    // Available in every row, so a step that asks for the account without need is caught by the
    // request count below.
    backend.on("GET", kMePath, FakeReply::json(200, kMe));
    EXPECT_EQ(describe(runTask(GetParam().step(session))), GetParam().result);

    const auto sent = backend.requestsTo(GetParam().method, GetParam().path);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().body, GetParam().body);
    const QString account = GetParam().account;
    EXPECT_EQ(session.me() ? session.me()->id : QString(), account);
    const auto me = backend.requestsTo("GET", kMePath);
    // Only rows with account "1" fetch it. Sign-up brings its account in the answer and must not
    // ask again.
    EXPECT_EQ(me.size(), account == u"1" ? 1 : 0);
    if (!me.isEmpty()) {
        // The account is fetched with the token just received, before the sign-in counts as
        // complete.
        EXPECT_EQ(me.first().header("Authorization"), "Bearer tok");
    }
    const std::optional<QString> token =
        account.isEmpty() ? std::nullopt : std::optional(QStringLiteral("tok"));
    EXPECT_EQ(api.token(), token);
    EXPECT_EQ(store->token(), token);
    // A step that signs nobody in sends no signal at all, not even one for having run.
    EXPECT_EQ(notices, account.isEmpty() ? std::vector<bool>{} : std::vector<bool>{false});
}

INSTANTIATE_TEST_SUITE_P(Session, SessionSteps, testing::ValuesIn(kSteps), CaseName());

// A sign-in that fails at any point leaves token, store and account as they were.
struct FailedSignInCase
{
    const char *name;
    FakeReply verify;
    FakeReply me;
    bool storeFails;
};

// The first two rows fail at the code itself, the others after a token "new" has arrived. An empty
// object is an error for verify, though a Discord poll reads the same answer as pending. The
// unreadable account has an id but lacks the other fields.
const FailedSignInCase kFailedSignIns[] = {
    {"code_refused", FakeReply::json(400, R"({"error":"bad_code"})"), FakeReply::json(200, kMe),
     false},
    {"no_token", FakeReply::json(200, "{}"), FakeReply::json(200, kMe), false},
    {"account_refused", FakeReply::json(200, R"({"token":"new"})"), FakeReply::raw(500), false},
    {"account_unreadable", FakeReply::json(200, R"({"token":"new"})"),
     FakeReply::json(200, R"({"id":"1"})"), false},
    {"account_unreachable", FakeReply::json(200, R"({"token":"new"})"), FakeReply::hangUp(), false},
};

class SessionFailedSignIns : public SessionFixture,
                             public testing::WithParamInterface<FailedSignInCase>
{
};

TEST_P(SessionFailedSignIns, ChangeNothing)
{
    // A token that differs from "new" is put in both places, so the test can tell a value left
    // alone from one overwritten or cleared.
    api.setToken("old");
    runTask(store->write(Session::kTokenKey, "old"));
    store->failWrite = GetParam().storeFails;
    backend.on("POST", "/api/v1/auth/verify", GetParam().verify);
    backend.on("GET", kMePath, GetParam().me);

    EXPECT_ANY_THROW(runTask(session.verify("ann@example.com", "123456")));
    // The account request needs the new token, yet after a failure Api must hold the old one.
    EXPECT_EQ(api.token(), "old");
    EXPECT_EQ(store->token(), "old");
    EXPECT_FALSE(session.me());
    EXPECT_TRUE(notices.empty());
}

INSTANTIATE_TEST_SUITE_P(Session, SessionFailedSignIns, testing::ValuesIn(kFailedSignIns),
                         CaseName());

// Every way of signing in, with a store that refuses the token: the server has signed the
// account in (and spent the code), so the session stays for this run and says it is not kept.
const StepCase kStoreRefusals[] = {
    {"verify", kVerify, "POST", "/api/v1/auth/verify", FakeReply::json(200, R"({"token":"tok"})"),
     "", "signed_in", "1"},
    {"sign_up",
     [](Session &s) -> QCoro::Task<std::optional<Verified>> {
         co_await s.signUp("su-1", QDate(2001, 3, 5), "Ann Lee", "ann");
         co_return SignedIn{};
     },
     "POST", "/api/v1/auth/signup",
     FakeReply::json(200, R"({"token":"tok","me":{"id":"2","username":"ann","display_name":"Ann Lee","status":"online"}})"),
     "", "signed_in", "2"},
    {"discord", kPoll, "GET", "/api/v1/auth/discord/st-1",
     FakeReply::json(200, R"({"token":"tok"})"), "", "signed_in", "1"},
};

class SessionStoreRefusals : public SessionFixture, public testing::WithParamInterface<StepCase>
{
};

TEST_P(SessionStoreRefusals, KeepTheSessionForThisRun)
{
    runTask(session.restore());
    notices.clear();
    // Switched on after the restore, so the refusal hits the sign-in's own write of the token.
    store->failWrite = true;
    std::vector<bool> signedInWhenTold;
    // Records whether the account was already set when the signal came, so the one list checks
    // both the count and the order.
    QObject::connect(&session, &Session::notRemembered, &session,
                     [&] { signedInWhenTold.push_back(session.me().has_value()); });
    backend.on(GetParam().method, GetParam().path, GetParam().reply);
    backend.on("GET", kMePath, FakeReply::json(200, kMe));

    // The bodies are left empty in this table because they are not compared here.
    EXPECT_EQ(describe(runTask(GetParam().step(session))), GetParam().result);
    ASSERT_TRUE(session.me());
    EXPECT_EQ(session.me()->id, QString::fromLatin1(GetParam().account));
    EXPECT_EQ(api.token(), "tok");
    // The token lives in Api only, so a later restore from this store would find nothing.
    EXPECT_EQ(store->token(), std::nullopt);
    EXPECT_EQ(notices, std::vector<bool>{false});
    EXPECT_EQ(signedInWhenTold, std::vector<bool>{true});   // once, after the account is set

    // Signing out still works and ends the run's session.
    store->failWrite = false;
    runTask(session.signOut());
    EXPECT_FALSE(session.me());
    EXPECT_EQ(api.token(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Session, SessionStoreRefusals, testing::ValuesIn(kStoreRefusals),
                         CaseName());

TEST_F(SessionFixture, AWorkingStoreKeepsTheTokenWithoutAWord)
{
    std::vector<int> told;
    QObject::connect(&session, &Session::notRemembered, &session, [&] { told.push_back(1); });
    backend.on("POST", "/api/v1/auth/verify", FakeReply::json(200, R"({"token":"tok"})"));
    backend.on("GET", kMePath, FakeReply::json(200, kMe));
    runTask(session.verify("ann@example.com", "123456"));
    EXPECT_EQ(store->token(), "tok");
    EXPECT_TRUE(told.empty());
}

TEST_F(SessionFixture, AStoreThatDoesNotAnswerInTimeKeepsTheSessionForThisRunAndSaysSoOnce)
{
    // The third argument is how long the session waits for the store. This session shares Api and
    // the store with the fixture's, but its signals do not go into the fixture's record.
    Session slow{api, store, 100ms};
    std::vector<bool> signedInWhenTold;
    QObject::connect(&slow, &Session::notRemembered, &slow,
                     [&] { signedInWhenTold.push_back(slow.me().has_value()); });
    // Far past the store's limit, so a slow machine's sign-in still ends before the write lands.
    store->writeDelay = 2s;
    backend.on("POST", "/api/v1/auth/verify", FakeReply::json(200, R"({"token":"tok"})"));
    backend.on("GET", kMePath, FakeReply::json(200, kMe));

    runTask(slow.verify("ann@example.com", "123456"));
    ASSERT_TRUE(slow.me());
    EXPECT_EQ(api.token(), "tok");
    // The sign-in stopped waiting after 100 ms, while the write takes 2 s, so the token is not
    // there yet.
    EXPECT_EQ(store->token(), std::nullopt);
    EXPECT_EQ(signedInWhenTold, std::vector<bool>{true});

    // The write goes on alone and lands later, without a second word.
    EXPECT_TRUE(waitUntil([&] { return store->token().has_value(); }));
    EXPECT_EQ(store->token(), "tok");
    EXPECT_EQ(signedInWhenTold, std::vector<bool>{true});
}

TEST_F(SessionFixture, AStoreThatAnswersWithinTheLimitIsWaitedFor)
{
    // Here the write takes 100 ms of the 600 ms allowed, so the sign-in waits for it to finish.
    Session slow{api, store, 600ms};
    std::vector<int> told;
    QObject::connect(&slow, &Session::notRemembered, &slow, [&] { told.push_back(1); });
    store->writeDelay = 100ms;
    backend.on("POST", "/api/v1/auth/verify", FakeReply::json(200, R"({"token":"tok"})"));
    backend.on("GET", kMePath, FakeReply::json(200, kMe));

    runTask(slow.verify("ann@example.com", "123456"));
    ASSERT_TRUE(slow.me());
    // Read straight after the sign-in with no further waiting, so the write must have ended before
    // verify() did.
    EXPECT_EQ(store->token(), "tok");
    EXPECT_TRUE(told.empty());
}

TEST_F(SessionFixture, StartDiscordGivesStateAndWebAddress)
{
    backend.once("POST", "/api/v1/auth/discord",
                 FakeReply::json(200, R"({"state":"st-1","url":"https://example.com/authorize?s=st-1"})"));
    const DiscordStart start = runTask(session.startDiscord());
    EXPECT_EQ(start.state, "st-1");
    EXPECT_EQ(start.url, QUrl("https://example.com/authorize?s=st-1"));
    // value(0) gives an empty request when none arrived, so the comparison fails without reading
    // past the end of the list.
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/auth/discord").value(0).body,
              R"({"device":"Windows"})");

    // The JSON is well formed and has both fields. The file: address alone makes startDiscord()
    // throw.
    backend.once("POST", "/api/v1/auth/discord",
                 FakeReply::json(200, R"({"state":"st-1","url":"file:///C:/Windows/calc.exe"})"));
    EXPECT_THROW(runTask(session.startDiscord()), FormatError);
}

TEST_F(SessionFixture, UsernameFreeSendsTheNameAsOneSegment)
{
    // "a b/é" becomes one segment: the space is %20, the slash %2F, and é its two UTF-8 bytes,
    // %C3%A9. A bare slash would ask for a different path.
    backend.on("GET", "/api/v1/usernames/a%20b%2F%C3%A9", FakeReply::json(200, R"({"available":true})"));
    backend.on("GET", "/api/v1/usernames/ann", FakeReply::json(200, R"({"available":false})"));
    EXPECT_TRUE(runTask(session.usernameFree("a b/é")));
    EXPECT_FALSE(runTask(session.usernameFree("ann")));
}

// Every way a session ends forgets the token and the account and notifies once.
struct EndCase
{
    const char *name;
    std::function<QCoro::Task<>(Session &)> end;
    FakeReply logout;
};

// Returns the session's own task without being a coroutine itself, so nothing of the lambda has to
// live on while the task runs.
const auto kSignOut = [](Session &s) { return s.signOut(); };

// The three sign-outs differ only in the server's reply and must end alike: a server that fails or
// hangs up cannot keep the user signed in on this device.
const EndCase kEnds[] = {
    {"sign_out", kSignOut, FakeReply::raw(204)},
    {"sign_out_server_error", kSignOut, FakeReply::raw(500)},
    {"sign_out_hung_up", kSignOut, FakeReply::hangUp()},
    {"expired", [](Session &s) { return s.expired(); }, FakeReply::raw(204)},
};

class SessionEnds : public SessionFixture, public testing::WithParamInterface<EndCase>
{
};

TEST_P(SessionEnds, ForgetTheTokenAndNotify)
{
    signIn();
    backend.on("POST", "/api/v1/auth/logout", GetParam().logout);
    runTask(GetParam().end(session));
    EXPECT_FALSE(session.me());
    EXPECT_EQ(api.token(), std::nullopt);
    EXPECT_EQ(store->token(), std::nullopt);
    EXPECT_EQ(notices, std::vector<bool>{false});
    const auto logout = backend.requestsTo("POST", "/api/v1/auth/logout");
    if (!logout.isEmpty()) {
        // A logout request has to carry the old token, so the token may be dropped from Api only
        // once that request has been made.
        EXPECT_EQ(logout.first().header("Authorization"), "Bearer tok");
        EXPECT_EQ(logout.first().body, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Session, SessionEnds, testing::ValuesIn(kEnds), CaseName());

TEST_F(SessionFixture, SignOutNotifiesEvenWhenTheStoreCannotDelete)
{
    signIn();
    backend.on("POST", "/api/v1/auth/logout", FakeReply::raw(204));
    store->failRemove = true;
    // The caller learns that the stored token could not be deleted, yet the session has ended and
    // said so by then.
    EXPECT_THROW(runTask(session.signOut()), SecureStoreError);
    EXPECT_FALSE(session.me());
    EXPECT_EQ(api.token(), std::nullopt);
    EXPECT_EQ(notices, std::vector<bool>{false});
}

TEST_F(SessionFixture, DeletingTheAccountShowsWhenItIsGoneUntilTheNextSignIn)
{
    signIn();
    // A refused code must leave the user signed in with no deletion date. It must not signal
    // either, as the single notice checked further down covers both attempts.
    backend.once("POST", "/api/v1/me/deletion", FakeReply::json(400, R"({"error":"bad_code"})"));
    EXPECT_THROW(runTask(session.deleteAccount("000000")), ApiError);
    EXPECT_TRUE(session.me());
    EXPECT_FALSE(session.deletesOn());

    backend.once("POST", "/api/v1/me/deletion", FakeReply::raw(204));
    // The clock is read before and after the call, so the date can be checked as a range without
    // knowing the exact moment the session took.
    const QDateTime before = QDateTime::currentDateTime();
    runTask(session.deleteAccount("123456"));
    const QDateTime after = QDateTime::currentDateTime();
    // Index 1 is the second request; the refused attempt was the first.
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/me/deletion").value(1).body, R"({"code":"123456"})");
    ASSERT_TRUE(session.deletesOn());
    EXPECT_EQ(session.deletesOn()->timeSpec(), Qt::LocalTime);
    // 2,592,000 seconds are 30 days of 86,400 seconds, counted from some moment during the call.
    EXPECT_GE(*session.deletesOn(), before.addSecs(2'592'000));
    EXPECT_LE(*session.deletesOn(), after.addSecs(2'592'000));
    EXPECT_FALSE(session.me());
    EXPECT_EQ(api.token(), std::nullopt);
    EXPECT_EQ(store->token(), std::nullopt);
    EXPECT_EQ(notices, std::vector<bool>{false});

    backend.on("POST", "/api/v1/auth/verify", FakeReply::json(200, R"({"token":"tok"})"));
    backend.on("GET", kMePath, FakeReply::json(200, kMe));
    runTask(session.verify("ann@example.com", "123456"));
    // The date outlives the end of the session, so it can still be shown to a signed-out user, and
    // the next successful sign-in clears it.
    EXPECT_FALSE(session.deletesOn());
}

} // namespace

} // namespace tarvolin
