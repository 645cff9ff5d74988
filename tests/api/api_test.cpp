/*
 * Checks the HTTP client from both ends: a scripted FakeBackend gives the answers and records the
 * requests, while the tests look at the outcome, error or value the caller gets. Most groups are
 * tables whose rows feed one parameterized test, which registers a reply, runs the call to its end
 * and then compares. Single tests cover what needs its own order of steps, such as changing the
 * token or destroying the Api while a request is under way. The address and path segment tables at
 * the end need no backend.
 */
#include "api/api.h"
#include "api/api_error.h"
#include "api/path_segment.h"
#include "api/routes.h"

#include "support/async.h"
#include "support/fake_backend.h"
#include "support/named_cases.h"
#include "support/outcome.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>

#include <gtest/gtest.h>

#include <memory>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {

// Gives each test a fresh backend and an Api without a token, with limits short enough that the
// timeout rows finish quickly. Replies in the tables are delayed relative to these limits, so
// changing one means checking the rows that depend on it.
class ApiFixture : public testing::Test
{
protected:
    ApiFixture() { api.setLimits({.head = 300ms, .upload = 400ms, .route = 300ms}); }

    // The one request the backend received.
    FakeRequest sent()
    {
        // A wrong count fails the test without stopping it; value(0) then gives a default request
        // instead of reading past an empty list.
        EXPECT_EQ(backend.requests().size(), 1);
        return backend.requests().value(0);
    }

    // The order of these two members matters: the Api takes its address from the backend, which
    // must therefore be built first.
    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
};

// Each kind of answer becomes exactly one outcome; `value` is the result's JSON text ("" for none).
struct AnswerCase
{
    const char *name;
    FakeReply reply;
    Outcome expected;
    const char *value = "";
};

// An error status alone does not make a refusal: the body must also be empty or readable, so an
// empty 500 is Refused but an HTML 502 is Malformed. A body of blanks is not an empty one. The
// 300ms limit covers the wait for the head only: a head 900ms late times out, while a body 500ms
// late is still Ok. In bad_utf8, the byte c3 opens a two-byte character that 28 cannot finish.
const AnswerCase kAnswers[] = {
    {"object", FakeReply::json(200, R"({"id":"7"})"), Outcome::Ok, R"({"id":"7"})"},
    {"list", FakeReply::json(201, "[1,2]"), Outcome::Ok, "[1,2]"},
    {"no_content", FakeReply::raw(204), Outcome::Ok},
    {"empty_ok", FakeReply::raw(200), Outcome::Ok},
    {"not_found", FakeReply::json(404, R"({"error":"not_found"})"), Outcome::Refused},
    {"empty_500", FakeReply::raw(500), Outcome::Refused},
    {"html_502", FakeReply::raw(502, "<html><body>Bad gateway</body></html>", "text/html"),
     Outcome::Malformed},
    {"html_200", FakeReply::raw(200, "<html></html>", "text/html"), Outcome::Malformed},
    {"bad_utf8", FakeReply::json(200, "{\"name\":\"\xc3\x28\"}"), Outcome::Malformed},
    {"bad_utf8_error", FakeReply::json(400, "{\"error\":\"\xff\"}"), Outcome::Malformed},
    {"blank", FakeReply::json(200, "  "), Outcome::Malformed},
    {"head_late", FakeReply::json(200, "{}").delayed(900ms), Outcome::TimedOut},
    {"silent", FakeReply::silent(), Outcome::TimedOut},
    {"slow_body", FakeReply::json(200, R"({"a":1})").bodyDelayed(500ms), Outcome::Ok, R"({"a":1})"},
    {"short_body", FakeReply::json(200, R"({"a":12345})").cut(4), Outcome::Unreachable},
    {"short_error_body", FakeReply::json(500, R"({"error":"x"})").cut(4), Outcome::Unreachable},
    {"hung_up", FakeReply::hangUp(), Outcome::Unreachable},
};

class ApiAnswers : public ApiFixture, public testing::WithParamInterface<AnswerCase>
{
};

TEST_P(ApiAnswers, BecomeOneOutcome)
{
    backend.on("GET", "/api/v1/thing", GetParam().reply);
    JsonValue value;
    // The lambda is kept in a variable because its coroutine reaches the captures through the
    // closure, which has to live until the task ends.
    const auto fetch = [&]() -> QCoro::Task<> { value = co_await api.get("/thing"); };
    EXPECT_EQ(outcomeOf(fetch()), GetParam().expected);
    // After a failure nothing was assigned, so the value is still absent and matches the default
    // "" of the failing rows.
    EXPECT_EQ(value.isAbsent() ? QByteArray() : value.toJsonText(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Api, ApiAnswers, testing::ValuesIn(kAnswers), CaseName());

// Answers are read up to a size: a larger one fails whole, whatever its status, and is not read
// on. `bytes` is the length of the body.
struct SizeCase
{
    const char *name;
    int status;
    qsizetype bytes;
    Outcome expected;
};

// The expected message in the test below spells this number out, so the two must change together.
constexpr qint64 kAnswerBytes = 4096;

const SizeCase kSizes[] = {
    {"at_the_limit", 200, kAnswerBytes, Outcome::Ok},
    {"one_byte_over", 200, kAnswerBytes + 1, Outcome::Malformed},
    {"error_over", 500, kAnswerBytes + 1, Outcome::Malformed},
    {"far_over", 200, 8 << 20, Outcome::Malformed},
};

class ApiAnswerSizes : public ApiFixture, public testing::WithParamInterface<SizeCase>
{
};

TEST_P(ApiAnswerSizes, StopAtTheLimit)
{
    // This builds a whole new set of limits, so the fixture's times are repeated here to keep them
    // short.
    api.setLimits({.head = 300ms, .upload = 400ms, .route = 300ms, .answerBytes = kAnswerBytes});
    // {"t":"xx…x"} of exactly `bytes`.
    const QByteArray body = R"({"t":")" + QByteArray(GetParam().bytes - 8, 'x') + R"("})";
    // The wrapping takes 8 bytes, 6 before the filler and 2 after it, so a size of 4096 needs 4088
    // letters. The assertion guards that sum, since the limit rows differ by a single byte.
    ASSERT_EQ(body.size(), GetParam().bytes);
    backend.on("GET", "/api/v1/thing", FakeReply::json(GetParam().status, body));
    std::string problem;
    const auto fetch = [&]() -> QCoro::Task<> {
        try {
            co_await api.get("/thing");
        } catch (const FormatError &error) {
            problem = error.what();
            // Rethrown so that outcomeOf() still sees the failure; the catch is there only to keep
            // its text.
            throw;
        }
    };
    EXPECT_EQ(outcomeOf(fetch()), GetParam().expected);
    if (GetParam().expected == Outcome::Malformed) {
        EXPECT_NE(problem.find("answer larger than 4096 bytes"), std::string::npos) << problem;
    }
}

INSTANTIATE_TEST_SUITE_P(Api, ApiAnswerSizes, testing::ValuesIn(kSizes), CaseName());

// A refused request carries the status, the code and the answer's object.
struct ErrorCase
{
    const char *name;
    FakeReply reply;
    const char *text;
    const char *data;
    std::optional<std::int64_t> retryAfter;
    std::optional<ErrorCode> code;
};

// The text falls back to "internal" when the answer has no textual error, as with an empty body, a
// number or a list. Data is the answer's object, or "{}" when the answer is not one. The enum code
// is set only for an exact match: "TOO_SOON" stays in the text but gives no code, and so does
// "not_found". A retry_after that is not a number is dropped without spoiling the rest of the
// error.
const ErrorCase kErrors[] = {
    {"not_found", FakeReply::json(404, R"({"error":"not_found","id":"7"})"),
     "ApiError(404, not_found)", R"({"error":"not_found","id":"7"})", std::nullopt, std::nullopt},
    {"empty", FakeReply::raw(500), "ApiError(500, internal)", "{}", std::nullopt, std::nullopt},
    {"too_soon", FakeReply::json(429, R"({"error":"too_soon","retry_after":12})"),
     "ApiError(429, too_soon)", R"({"error":"too_soon","retry_after":12})", 12, ErrorCode::TooSoon},
    {"code_not_text", FakeReply::json(400, R"({"error":5})"), "ApiError(400, internal)",
     R"({"error":5})", std::nullopt, std::nullopt},
    {"list", FakeReply::json(409, R"(["error"])"), "ApiError(409, internal)", "{}", std::nullopt,
     std::nullopt},
    {"retry_not_number", FakeReply::json(429, R"({"error":"too_soon","retry_after":"soon"})"),
     "ApiError(429, too_soon)", R"({"error":"too_soon","retry_after":"soon"})", std::nullopt,
     ErrorCode::TooSoon},
    {"signup_expired", FakeReply::json(400, R"({"error":"signup_expired"})"),
     "ApiError(400, signup_expired)", R"({"error":"signup_expired"})", std::nullopt,
     ErrorCode::SignupExpired},
    {"code_in_capitals", FakeReply::json(429, R"({"error":"TOO_SOON"})"), "ApiError(429, TOO_SOON)",
     R"({"error":"TOO_SOON"})", std::nullopt, std::nullopt},
    {"upload_code_from_the_server", FakeReply::json(400, R"({"error":"upload_failed"})"),
     "ApiError(400, upload_failed)", R"({"error":"upload_failed"})", std::nullopt,
     ErrorCode::UploadFailed},
};

class ApiErrors : public ApiFixture, public testing::WithParamInterface<ErrorCase>
{
};

TEST_P(ApiErrors, CarryTheAnswer)
{
    backend.on("POST", "/api/v1/thing", GetParam().reply);
    try {
        runTask(api.post("/thing"));
        // Without this line a call that wrongly succeeds would skip the catch block and pass.
        FAIL() << "no ApiError";
    } catch (const ApiError &error) {
        EXPECT_STREQ(error.what(), GetParam().text);
        EXPECT_EQ(error.data().toJsonText(), GetParam().data);
        EXPECT_EQ(error.retryAfter(), GetParam().retryAfter);
        EXPECT_EQ(error.code(), GetParam().code);
    }
}

INSTANTIATE_TEST_SUITE_P(Api, ApiErrors, testing::ValuesIn(kErrors), CaseName());

// What goes on the wire for each kind of call.
struct SentCase
{
    const char *name;
    // Takes the Api as an argument because the table is built before any fixture exists.
    std::function<QCoro::Task<JsonValue>(Api &)> call;
    QByteArray method;
    QByteArray path;
    QByteArray query;
    QByteArray body;
};

// The delimiter row shows why query values are escaped: a bare "+", "&" or "#" would change how
// the query is read, and "é" goes out as its two UTF-8 bytes, %C3%A9. QJsonObject sorts its keys,
// so b and a leave as a and b, while OrderedJsonObject keeps the order of insertion.
const SentCase kSent[] = {
    {"get_empty_query", [](Api &api) { return api.get("/messages", {}); }, "GET", "/api/v1/messages",
     "", ""},
    {"get_query", [](Api &api) { return api.get("/messages", {{"before", "9"}}); }, "GET",
     "/api/v1/messages", "before=9", ""},
    {"get_query_delimiters",
     [](Api &api) { return api.get("/search", {{"q", "c++ & a=b #1 é"}, {"limit", "5"}}); }, "GET",
     "/api/v1/search", "q=c%2B%2B%20%26%20a%3Db%20%231%20%C3%A9&limit=5", ""},
    {"post_object", [](Api &api) { return api.post("/things", QJsonObject{{"b", 1}, {"a", "x"}}); },
     "POST", "/api/v1/things", "", R"({"a":"x","b":1})"},
    {"post_ordered",
     [](Api &api) {
         return api.post("/things", OrderedJsonObject().insert("b", 1).insert(
                                        "a", OrderedJsonObject().insert("z", true).insert("y", QJsonValue())));
     },
     "POST", "/api/v1/things", "", R"({"b":1,"a":{"z":true,"y":null}})"},
    {"post_empty", [](Api &api) { return api.post("/things"); }, "POST", "/api/v1/things", "", ""},
    {"put_list", [](Api &api) { return api.put("/order", QJsonArray{"3", "1"}); }, "PUT",
     "/api/v1/order", "", R"(["3","1"])"},
    {"patch", [](Api &api) { return api.patch("/me", QJsonObject{{"bio", "hi"}}); }, "PATCH",
     "/api/v1/me", "", R"({"bio":"hi"})"},
    {"delete", [](Api &api) { return api.deleteResource("/things/7"); }, "DELETE",
     "/api/v1/things/7", "", ""},
    {"request", [](Api &api) { return api.request("POST", "/x", {.query = {{"a", "1"}}}); }, "POST",
     "/api/v1/x", "a=1", ""},
    {"segment", [](Api &api) { return api.get("/invites/" + pathSegment("a/b?c#d")); }, "GET",
     "/api/v1/invites/a%2Fb%3Fc%23d", "", ""},
    {"dot_segment", [](Api &api) { return api.get("/invites/" + pathSegment("..") + "/x"); }, "GET",
     "/api/v1/invites/%252E%252E/x", "", ""},
};

class ApiSends : public ApiFixture, public testing::WithParamInterface<SentCase>
{
};

TEST_P(ApiSends, WhatTheCallSays)
{
    backend.on(GetParam().method, GetParam().path, FakeReply::raw(204));
    runTask(GetParam().call(api));
    const FakeRequest request = sent();
    EXPECT_EQ(request.method, GetParam().method);
    EXPECT_EQ(request.path, GetParam().path);
    EXPECT_EQ(request.query, GetParam().query);
    EXPECT_EQ(request.body, GetParam().body);
    // A call without a body must not claim a content type, even when it is a POST.
    const bool hasBody = !GetParam().body.isEmpty();
    EXPECT_EQ(request.header("Content-Type"),
              hasBody ? std::optional<QByteArray>("application/json; charset=utf-8") : std::nullopt);
    EXPECT_EQ(request.header("Authorization"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Api, ApiSends, testing::ValuesIn(kSent), CaseName());

// The given header is written in lower case on purpose of the check: header names ignore case, so
// it has to be replaced and not sent beside the bearer token. The caller's Content-Type gives way
// too, while an unrelated header passes through.
TEST_F(ApiFixture, BearerReplacesAGivenAuthorization)
{
    api.setToken(QStringLiteral("tok"));
    backend.on("POST", "/api/v1/sessions", FakeReply::raw(204));
    runTask(api.request("POST", "/sessions",
                        {.body = QJsonObject{},
                         .headers = {{"authorization", "Basic eA=="}, {"Idempotency-Key", "k1"},
                                     {"Content-Type", "text/plain"}}}));
    const FakeRequest request = sent();
    EXPECT_EQ(request.headerCount("Authorization"), 1);
    EXPECT_EQ(request.header("Authorization"), "Bearer tok");
    EXPECT_EQ(request.header("Idempotency-Key"), "k1");
    EXPECT_EQ(request.headerCount("Content-Type"), 1);
    EXPECT_EQ(request.header("Content-Type"), "application/json; charset=utf-8");
}

TEST_F(ApiFixture, ReadsBaseAndTokenWhenARequestStarts)
{
    api.setToken(QStringLiteral("old"));
    backend.on("GET", "/api/v1/me", FakeReply::json(200, "{}").delayed(100ms));
    auto running = api.get("/me");
    // Waits until the request has reached the backend, so the new token is set while the answer,
    // delayed by 100ms, is still outstanding.
    ASSERT_TRUE(backend.waitForRequests(1));
    api.setToken(QStringLiteral("new"));
    runTask(std::move(running));
    EXPECT_EQ(sent().header("Authorization"), "Bearer old");
}

TEST_F(ApiFixture, NeverFollowsARedirectToAnotherHost)
{
    FakeBackend elsewhere;
    // The second backend would answer with 200, so a followed redirect would show up as Ok and as
    // a recorded request carrying the token.
    elsewhere.on("GET", "/api/v1/me", FakeReply::json(200, "{}"));
    QUrl target = elsewhere.baseUrl();
    target.setPath("/api/v1/me");
    backend.on("GET", "/api/v1/me", FakeReply::redirect(302, target.toEncoded()));
    api.setToken(QStringLiteral("tok"));
    EXPECT_EQ(outcomeOf(api.get("/me")), Outcome::Unreachable);
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(ApiFixture, FollowsARedirectOnItsOwnHost)
{
    backend.on("GET", "/api/v1/old", FakeReply::redirect(301, "/api/v1/new"));
    backend.on("GET", "/api/v1/new", FakeReply::json(200, R"({"n":1})"));
    api.setToken(QStringLiteral("tok"));
    EXPECT_EQ(runTask(api.get("/old"))["n"].integer(), 1);
    // The second request is a new one, so the token has to be put on it again.
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/new").value(0).header("Authorization"),
              "Bearer tok");
}

// A write that HTTP does not let a client repeat goes out once, even when the server hangs up
// before answering: the server may have stored it.
struct HangUpCase
{
    const char *name;
    QByteArray method;
    std::optional<JsonBody> body;
};

const HangUpCase kHangUps[] = {
    {"post", "POST", QJsonObject{{"content", "hi"}}},
    {"post_without_body", "POST", std::nullopt},
    {"patch", "PATCH", QJsonObject{{"bio", "hi"}}},
};

class ApiWritesHungUp : public ApiFixture, public testing::WithParamInterface<HangUpCase>
{
};

TEST_P(ApiWritesHungUp, AreNotSentAgain)
{
    const HangUpCase &c = GetParam();
    backend.on(c.method, "/api/v1/thing", FakeReply::hangUp());
    EXPECT_EQ(outcomeOf(api.request(c.method, "/thing", {.body = c.body})), Outcome::Unreachable);
    // Gives a repeated request time to arrive; counting at once could miss one sent slightly
    // later.
    EXPECT_FALSE(backend.waitForRequests(2, 200));
    ASSERT_EQ(backend.requestsTo(c.method, "/api/v1/thing").size(), 1);
    EXPECT_EQ(sent().body, c.body ? c.body->text() : QByteArray());
}

INSTANTIATE_TEST_SUITE_P(Api, ApiWritesHungUp, testing::ValuesIn(kHangUps), CaseName());

TEST_F(ApiFixture, CannotReachAClosedPort)
{
    Api lost(FakeBackend::unreachableUrl(), std::nullopt);
    EXPECT_EQ(outcomeOf(lost.get("/me")), Outcome::Unreachable);
}

// The network manager comes with the first request and serves every later one.
TEST_F(ApiFixture, MakesOneManagerWithItsFirstRequest)
{
    // Managers are looked up as children of the Api: none before the first request, then a single
    // one shared by the API call and the upload, though they go to different paths.
    EXPECT_TRUE(api.findChildren<QNetworkAccessManager *>().isEmpty());
    backend.on("GET", "/api/v1/me", FakeReply::json(200, "{}"));
    backend.on("PUT", "/bucket/slot", FakeReply::raw(200));
    runTask(api.get("/me"));
    runTask(api.upload(backend.baseUrl().resolved(QUrl("/bucket/slot")), "bytes"));
    const auto managers = api.findChildren<QNetworkAccessManager *>();
    ASSERT_EQ(managers.size(), 1);
    EXPECT_EQ(managers.first(), &api.client());
}

// Sends every request through a proxy for as long as it lives.
class ProxyWhileAlive
{
public:
    // The old proxy is saved in the initializer, before the body replaces it. The setting belongs
    // to the whole process, so without the restore in the destructor later tests would also go
    // through this backend.
    explicit ProxyWhileAlive(const QUrl &proxy) : m_before(QNetworkProxy::applicationProxy())
    {
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host(), quint16(proxy.port())));
    }
    ~ProxyWhileAlive() { QNetworkProxy::setApplicationProxy(m_before); }
    // A copy would put the old proxy back a second time, possibly while the first object is still
    // in use.
    ProxyWhileAlive(const ProxyWhileAlive &) = delete;
    ProxyWhileAlive &operator=(const ProxyWhileAlive &) = delete;

private:
    const QNetworkProxy m_before;
};

// The proxy set after the Api was made but before its first request carries that request.
TEST_F(ApiFixture, GoesThroughTheProxySetBeforeItsFirstRequest)
{
    // Names under .test are reserved and do not resolve publicly, so the answer has to come
    // through the proxy, a part the backend plays here. A plain HTTP proxy receives the full
    // address in the request line, which is why the route below is registered with scheme and
    // host.
    Api proxied(QUrl("http://backend.test"), std::nullopt);
    const ProxyWhileAlive proxy(backend.baseUrl());
    backend.on("GET", "http://backend.test/api/v1/me", FakeReply::json(200, R"({"n":1})"));
    EXPECT_EQ(runTask(proxied.get("/me"))["n"].integer(), 1);
    EXPECT_EQ(sent().header("Host"), "backend.test");
}

TEST_F(ApiFixture, GoingMidRequestEndsTheCaller)
{
    // Held by pointer so that the Api can be destroyed while the test still holds the running
    // task. The backend stays silent, so only the destruction can end the request, and the waiting
    // caller must get a failure instead of hanging.
    auto owned = std::make_unique<Api>(backend.baseUrl(), std::nullopt);
    backend.on("GET", "/api/v1/me", FakeReply::silent());
    auto running = owned->get("/me");
    ASSERT_TRUE(backend.waitForRequests(1));
    owned.reset();
    EXPECT_EQ(outcomeOf(std::move(running)), Outcome::Unreachable);
}

TEST_F(ApiFixture, RefusesABadIdBeforeSending)
{
    // The route is registered in its escaped form, so an id that was merely escaped and sent would
    // succeed and be caught by the checks below.
    backend.on("DELETE", "/api/v1/guilds/1%2F2", FakeReply::raw(204));
    EXPECT_THROW(runTask(api.deleteResource(routes::guild("1/2"))), ValidationError);
    EXPECT_TRUE(backend.requests().isEmpty());
}

// Uploads go to the given address bare and succeed only below 300.
struct UploadCase
{
    const char *name;
    FakeReply reply;
    Outcome expected;
};

// The edge lies at 300, which already counts as refused. Unlike in the API calls above, the time
// limit includes the answer's body: 900ms is past the 400ms for uploads. An XML body does no harm,
// since the status alone decides between Ok and Refused.
const UploadCase kUploads[] = {
    {"ok", FakeReply::raw(200), Outcome::Ok},
    {"created_with_xml", FakeReply::raw(201, "<ok/>", "application/xml"), Outcome::Ok},
    {"multiple_choices", FakeReply::raw(300), Outcome::Refused},
    {"forbidden_xml", FakeReply::raw(403, "<Error/>", "application/xml"), Outcome::Refused},
    {"slow_body", FakeReply::raw(200, "done").bodyDelayed(900ms), Outcome::TimedOut},
    {"hung_up", FakeReply::hangUp(), Outcome::Unreachable},
};

class ApiUploads : public ApiFixture, public testing::WithParamInterface<UploadCase>
{
};

TEST_P(ApiUploads, PutTheBytesBare)
{
    api.setToken(QStringLiteral("tok"));
    backend.on("PUT", "/bucket/file", GetParam().reply);
    QUrl address = backend.baseUrl();
    address.setPath("/bucket/file");
    address.setQuery("sig=abc");
    // The length is given because the first byte is zero and would end a C string at once: 2 raw
    // bytes and 7 letters make 9.
    const QByteArray bytes("\x00\x01picture", 9);
    EXPECT_EQ(outcomeOf(api.upload(address, bytes)), GetParam().expected);
    ASSERT_FALSE(backend.requests().isEmpty());
    // Takes the first request instead of calling sent(), which insists on exactly one. HTTP allows
    // a PUT to be repeated, so a second request is no failure here.
    const FakeRequest request = backend.requests().first();
    EXPECT_EQ(request.query, "sig=abc");
    EXPECT_EQ(request.body, bytes);
    EXPECT_EQ(request.header("Authorization"), std::nullopt);
    EXPECT_EQ(request.header("Content-Type"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Api, ApiUploads, testing::ValuesIn(kUploads), CaseName());

TEST_F(ApiFixture, FailedUploadNamesItsStatus)
{
    // The answer holds an error name of its own, "moved", which must not reach the caller: a
    // failed upload reports upload_failed with an empty object, whatever the storage says.
    backend.on("PUT", "/bucket/file", FakeReply::json(300, R"({"error":"moved"})"));
    QUrl address = backend.baseUrl();
    address.setPath("/bucket/file");
    try {
        runTask(api.upload(address, "x"));
        FAIL() << "no ApiError";
    } catch (const ApiError &error) {
        EXPECT_STREQ(error.what(), "ApiError(300, upload_failed)");
        EXPECT_EQ(error.code(), ErrorCode::UploadFailed);
        EXPECT_EQ(error.data().toJsonText(), "{}");
    }
}

// Addresses made from the base.
struct AddressCase
{
    const char *name;
    const char *base;
    const char *gateway;
    const char *me;
};

// The gateway address takes ws for http and wss for https. Host and port are kept, while the
// base's own path, query and fragment are dropped, as the last row shows.
const AddressCase kAddresses[] = {
    {"secure", "https://chat.example.com", "wss://chat.example.com/gateway",
     "https://chat.example.com/api/v1/me"},
    {"secure_port", "https://chat.example.com:8443/", "wss://chat.example.com:8443/gateway",
     "https://chat.example.com:8443/api/v1/me"},
    {"plain_port", "http://10.0.0.2:8080", "ws://10.0.0.2:8080/gateway",
     "http://10.0.0.2:8080/api/v1/me"},
    {"path_and_query", "http://h/some/where?x=1#top", "ws://h/gateway", "http://h/api/v1/me"},
};

class ApiAddresses : public testing::TestWithParam<AddressCase>
{
};

TEST_P(ApiAddresses, ComeFromTheBase)
{
    const Api api(QUrl(GetParam().base), std::nullopt);
    EXPECT_EQ(api.gateway(), QUrl(GetParam().gateway));
    EXPECT_EQ(api.url("/me"), QUrl(GetParam().me));
}

INSTANTIATE_TEST_SUITE_P(Api, ApiAddresses, testing::ValuesIn(kAddresses), CaseName());

// Outside text becomes one path segment, whatever it holds.
struct SegmentCase
{
    const char *name;
    const char *text;
    const char *segment;
};

// Letters, digits and "-", "_", ".", "~" stay, and other characters become their UTF-8 bytes in
// escapes. Text that already looks escaped is escaped again, so "100%25" gives "100%2525" and
// decodes back to what was given. A segment of just "." or ".." would be read as a step in the
// path, and a single escape can be undone by URL normalization, so its dots are escaped twice;
// dots inside a longer name are harmless.
const SegmentCase kSegments[] = {
    {"plain", "Abc-9_x.~", "Abc-9_x.~"},
    {"slash", "a/b", "a%2Fb"},
    {"query_and_fragment", "a?b#c", "a%3Fb%23c"},
    {"percent", "100%25", "100%2525"},
    {"space_and_plus", "a b+c", "a%20b%2Bc"},
    {"cyrillic", "привет", "%D0%BF%D1%80%D0%B8%D0%B2%D0%B5%D1%82"},
    {"emoji", "\xF0\x9F\x98\x80", "%F0%9F%98%80"},
    {"dot", ".", "%252E"},
    {"dot_dot", "..", "%252E%252E"},
    {"dots_in_name", "a..b", "a..b"},
};

class PathSegments : public testing::TestWithParam<SegmentCase>
{
};

TEST_P(PathSegments, EncodeOneSegment)
{
    EXPECT_EQ(pathSegment(QString::fromUtf8(GetParam().text)), GetParam().segment);
}

INSTANTIATE_TEST_SUITE_P(Api, PathSegments, testing::ValuesIn(kSegments), CaseName());

} // namespace

} // namespace tarvolin
