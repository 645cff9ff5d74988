// The GIF client against a fake service on loopback: the requests it sends, its cache, how it
// reads pages and items, what it refuses, and the report of a sent GIF.
#include "state/store/gifs.h"

#include "api/errors.h"

#include "support/async.h"
#include "support/fake_backend.h"
#include "support/log_capture.h"
#include "support/named_cases.h"
#include "support/outcome.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;

// The defaults give a rendition with a usable size, so a case names a size only when size is its
// point. The url goes in first and the later arg() calls scan the result again, so a url holding a
// percent sign followed by 2 or 3 would have that part replaced by the width or the height.
QByteArray rendition(const char *url, int width = 200, int height = 100)
{
    return QStringLiteral(R"({"url":"%1","width":%2,"height":%3})").arg(QLatin1String(url)).arg(width).arg(height).toUtf8();
}

// Both slug and file are pasted in unescaped: slug must need no JSON escaping and file must be
// JSON already. The title is derived, so slug "a" gives "A a", which the item cases below expect.
// An extra field lands straight after the title and must bring its own leading comma.
QByteArray item(const char *slug, const QByteArray &file, const char *extra = "")
{
    return QByteArray(R"({"type":"gif","slug":")") + slug + R"(","title":"A )" + slug + "\"" + extra
           + R"(,"file":)" + file + "}";
}

// An item that passes every check, with both renditions on the service's domain, for tests that
// only need a page with something in it.
QByteArray simpleItem(const char *slug)
{
    return item(slug, R"({"sm":{"webp":)" + rendition("https://static.klipy.com/sm.webp") + R"(},"md":{"gif":)"
                          + rendition("https://static.klipy.com/md.gif", 400, 200) + "}}");
}

// hasNext is pasted as raw JSON rather than taken as a bool, so that a case can send a text or a
// number where the service should send true or false.
QByteArray page(const QList<QByteArray> &items, const char *hasNext = "true")
{
    QByteArray list;
    // The comma goes before each item except the first, and an empty list is what marks the first.
    for (const QByteArray &one : items)
        list += (list.isEmpty() ? "" : ",") + one;
    return R"({"result":true,"data":{"data":[)" + list + R"(],"has_next":)" + hasNext + "}}";
}

// The test key is "k/ey". Its slash must travel as %2F, because a bare slash would split the key
// into two path segments and the request would miss this path.
const QByteArray kTrending = "/api/v1/k%2Fey/gifs/trending";

// Stores the outcome through pointers so that the test can go on and destroy the client while the
// page is awaited. Both targets must outlive the coroutine. The failure is written before done is
// set, so once done is true the failure can be read.
QCoro::Task<> awaitTrending(Klipy *client, std::exception_ptr *failure, bool *done)
{
    try {
        co_await client->trending(1);
    } catch (...) {
        *failure = std::current_exception();
    }
    *done = true;
}
const QByteArray kSearch = "/api/v1/k%2Fey/gifs/search";

// Gives each test its own service, clock and client. The client reads the time through a callback,
// so a test ages the cache by changing now instead of waiting.
class KlipyTest : public testing::Test
{
protected:
    // The client is built on the first call and kept, so strict counts only on that call; later
    // calls return the same client with its cache, whatever they pass.
    Klipy &client(bool strict = false)
    {
        if (!m_client) {
            // The limits of 300 ms keep the tests with a silent service short. The base address
            // ends in a slash because QUrl::resolved() would otherwise replace its last segment
            // when a relative path is joined to it.
            KlipySetup setup{.api = backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/"))),
                             .pageLimit = 300ms,
                             .shareLimit = 300ms,
                             .clock = [this] { return now; }};
            m_client = std::make_unique<Klipy>(QStringLiteral("k/ey"), QStringLiteral("ru"),
                                               QStringLiteral("c0ffee"), strict, setup);
        }
        return *m_client;
    }

    // Members are destroyed in reverse order, so the client goes first, while the service it talks
    // to and the clock value its callback reads still exist.
    FakeBackend backend;
    // A fixed start makes ages exact to the second, whatever the real time is.
    QDateTime now = QDateTime(QDate(2026, 12, 27), QTime(12, 0));

private:
    std::unique_ptr<Klipy> m_client;
};

} // namespace

// The names are compared as a list, so a parameter added, dropped or moved fails the test. Passing
// strict as true is what makes "high" the expected content filter.
TEST_F(KlipyTest, SearchSendsItsParametersInOrderWithTheKeyAsOneSegment)
{
    backend.on("GET", kSearch, FakeReply::json(200, page({simpleItem("one")})));
    const auto found = runTask(client(true).search(QStringLiteral("cat & dog"), 2));
    ASSERT_EQ(found->gifs.size(), 1);
    const FakeRequest sent = backend.requestsTo("GET", kSearch).value(0);
    QStringList names;
    // This walks the query as it was sent and so keeps the order, which the lookups by name below
    // cannot show.
    for (const auto &[name, value] : sent.queryItems().queryItems(QUrl::FullyDecoded))
        names.append(name);
    EXPECT_EQ(names, QStringList({u"q"_qs, u"page"_qs, u"per_page"_qs, u"customer_id"_qs, u"locale"_qs,
                                  u"content_filter"_qs, u"format_filter"_qs}));
    const QUrlQuery query = sent.queryItems();
    // The text holds an ampersand on purpose: unless it is percent-encoded, the query would break
    // at that point and q would come back as only the part before it.
    EXPECT_EQ(query.queryItemValue(u"q"_qs, QUrl::FullyDecoded), u"cat & dog"_qs);
    EXPECT_EQ(query.queryItemValue(u"page"_qs), u"2"_qs);
    EXPECT_EQ(query.queryItemValue(u"per_page"_qs), u"24"_qs);
    EXPECT_EQ(query.queryItemValue(u"customer_id"_qs), u"c0ffee"_qs);
    EXPECT_EQ(query.queryItemValue(u"locale"_qs), u"ru"_qs);
    EXPECT_EQ(query.queryItemValue(u"content_filter"_qs), u"high"_qs);
    EXPECT_EQ(query.queryItemValue(u"format_filter"_qs, QUrl::FullyDecoded), u"webp,gif"_qs);
}

// An entry is fresh while its age is below 600 seconds. At 599 the held page is returned without a
// request; one second later the age is exactly 600 and the page is fetched again.
TEST_F(KlipyTest, APageIsReusedWithin600SecondsAndFetchedAgainAfter)
{
    backend.on("GET", kTrending, FakeReply::json(200, page({simpleItem("one")})));
    const auto first = runTask(client().trending(1));
    now = now.addSecs(599);
    EXPECT_EQ(runTask(client().trending(1)), first);   // the same object
    EXPECT_EQ(backend.requestsTo("GET", kTrending).size(), 1);
    now = now.addSecs(1);
    const auto again = runTask(client().trending(1));
    EXPECT_NE(again, first);
    EXPECT_EQ(backend.requestsTo("GET", kTrending).size(), 2);
    EXPECT_EQ(runTask(client().trending(1)), again);   // the new page replaced the entry
    // Still one entry, because the refetched page took the place of the stale one instead of being
    // added beside it.
    EXPECT_EQ(client().cachedPages(), 1);
}

// The size is checked before a page is stored, and only a size over 40 empties the cache. Page 41
// finds 40 entries and is added, making 41; page 42 finds 41, so all are dropped and it is stored
// alone.
TEST_F(KlipyTest, StoringOverFortyEntriesEmptiesTheCacheFirst)
{
    // One reply serves every page number, since the number travels in the query and the fake
    // service is set up by path.
    backend.on("GET", kTrending, FakeReply::json(200, page({simpleItem("one")})));
    for (int i = 1; i <= 41; ++i)
        runTask(client().trending(i));
    EXPECT_EQ(client().cachedPages(), 41);
    runTask(client().trending(42));
    EXPECT_EQ(client().cachedPages(), 1);
    runTask(client().trending(42));
    // There were 43 calls but 42 requests: the second call for page 42 was answered from the
    // cache, so the page that caused the emptying was itself kept.
    EXPECT_EQ(backend.requestsTo("GET", kTrending).size(), 42);
}

TEST_F(KlipyTest, FailedFetchesAreNotCached)
{
    // The failure is given once, and a good reply is set up only after it has been seen. The
    // second request then proves that the client asked again rather than repeating a remembered
    // failure.
    backend.once("GET", kTrending, FakeReply::json(500, "{}"));
    EXPECT_THROW(runTask(client().trending(1)), GifsUnavailable);
    backend.on("GET", kTrending, FakeReply::json(200, page({simpleItem("one")})));
    EXPECT_EQ(runTask(client().trending(1))->gifs.size(), 1);
    EXPECT_EQ(backend.requestsTo("GET", kTrending).size(), 2);
}

namespace {

// What one reply must turn into. The gifs and hasNext fields are read only when a page is
// expected, so the failure cases leave them at their defaults.
struct AnswerCase {
    const char *name;
    FakeReply reply;
    enum { Page, Unavailable, Malformed, TimedOut } expected;
    int gifs = 0;
    bool hasNext = false;
};

// Only a JSON true sets hasNext; the text "true" and the number 1 both read as false. List entries
// that are not objects are passed over, so 7, null and one item make one gif. A wrong container or
// status makes the service unavailable, while a field of the wrong type inside an item is
// malformed and fails the whole page, even with a good item beside it.
const AnswerCase kAnswers[] = {
    {"has_next_true", FakeReply::json(200, page({simpleItem("a")}, "true")), AnswerCase::Page, 1, true},
    {"has_next_text", FakeReply::json(200, page({simpleItem("a")}, "\"true\"")), AnswerCase::Page, 1, false},
    {"has_next_one", FakeReply::json(200, page({simpleItem("a")}, "1")), AnswerCase::Page, 1, false},
    {"not_an_object_item", FakeReply::json(200, page({"7", "null", simpleItem("a")})), AnswerCase::Page, 1, true},
    {"status_404", FakeReply::json(404, page({simpleItem("a")})), AnswerCase::Unavailable},
    {"data_not_an_object", FakeReply::json(200, R"({"data":[]})"), AnswerCase::Unavailable},
    {"inner_data_not_a_list", FakeReply::json(200, R"({"data":{"data":{}}})"), AnswerCase::Unavailable},
    {"body_a_list", FakeReply::json(200, "[]"), AnswerCase::Unavailable},
    {"not_json", FakeReply::raw(200, "<html>"), AnswerCase::Malformed},
    {"not_utf8", FakeReply::raw(200, "{\"data\":\"\xff\"}"), AnswerCase::Malformed},
    {"width_as_text", FakeReply::json(200, page({simpleItem("a"), item("b", R"({"sm":{"gif":{"url":"https://klipy.com/b.gif","width":"200","height":100}}})")})),
     AnswerCase::Malformed},
    {"title_as_number", FakeReply::json(200, page({R"({"slug":"a","title":5,"file":{"sm":{"gif":)" + rendition("https://klipy.com/a.gif") + "}}}"})),
     AnswerCase::Malformed},
    {"no_answer", FakeReply::silent(), AnswerCase::TimedOut},
};

class KlipyAnswers : public KlipyTest, public testing::WithParamInterface<AnswerCase> {};

// GifsUnavailable is checked by its type, while malformed and timed-out answers go through
// outcomeOf, which sorts the failure into a kind.
TEST_P(KlipyAnswers, BecomeAPageOrOneFailure)
{
    backend.on("GET", kTrending, GetParam().reply);
    switch (GetParam().expected) {
    case AnswerCase::Page: {
        const auto got = runTask(client().trending(1));
        EXPECT_EQ(got->gifs.size(), GetParam().gifs);
        EXPECT_EQ(got->hasNext, GetParam().hasNext);
        break;
    }
    case AnswerCase::Unavailable:
        EXPECT_THROW(runTask(client().trending(1)), GifsUnavailable);
        break;
    case AnswerCase::Malformed:
        EXPECT_EQ(outcomeOf(client().trending(1)), Outcome::Malformed);
        break;
    case AnswerCase::TimedOut:
        EXPECT_EQ(outcomeOf(client().trending(1)), Outcome::TimedOut);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Gifs, KlipyAnswers, testing::ValuesIn(kAnswers), CaseName());

// When preview is empty the item must be skipped, and address and title are then not compared.
struct ItemCase {
    const char *name;
    QByteArray item;
    std::optional<QString> preview;   // none: skipped
    QString address;
    QString title;
};

// The preview comes from sm, or from xs without sm; an item with only hd has none and is skipped.
// The address comes from md or hd, and falls back to the preview when neither is there. With md
// holding both formats, md.webp is taken over md.gif. A rendition on another host is passed over,
// not fatal: the gif beside it is used. A missing type or title does not skip an item.
const ItemCase kItems[] = {
    {"sm_gif_and_md_webp",
     item("a", R"({"sm":{"gif":)" + rendition("https://klipy.com/sm.gif") + R"(},"md":{"webp":)"
                   + rendition("https://klipy.com/md.webp") + R"(,"gif":)" + rendition("https://klipy.com/md.gif") + "}}"),
     u"https://klipy.com/sm.gif"_qs, u"https://klipy.com/md.webp"_qs, u"A a"_qs},
    {"xs_when_no_sm", item("a", R"({"xs":{"webp":)" + rendition("https://klipy.com/xs.webp") + "}}"),
     u"https://klipy.com/xs.webp"_qs, u"https://klipy.com/xs.webp"_qs, u"A a"_qs},
    {"hd_as_address", item("a", R"({"sm":{"gif":)" + rendition("https://klipy.com/sm.gif") + R"(},"hd":{"gif":)"
                                   + rendition("https://klipy.com/hd.gif") + "}}"),
     u"https://klipy.com/sm.gif"_qs, u"https://klipy.com/hd.gif"_qs, u"A a"_qs},
    {"webp_elsewhere_falls_back_to_gif",
     item("a", R"({"sm":{"webp":)" + rendition("https://evil.example/sm.webp") + R"(,"gif":)"
                   + rendition("https://klipy.com/sm.gif") + "}}"),
     u"https://klipy.com/sm.gif"_qs, u"https://klipy.com/sm.gif"_qs, u"A a"_qs},
    {"only_hd", item("a", R"({"hd":{"gif":)" + rendition("https://klipy.com/hd.gif") + "}}"), std::nullopt, {}, {}},
    {"advert", item("a", R"({"sm":{"gif":)" + rendition("https://klipy.com/sm.gif") + "}}").replace(R"("type":"gif")", R"("type":"ad")"),
     std::nullopt, {}, {}},
    {"clip", item("a", R"({"sm":{"gif":)" + rendition("https://klipy.com/sm.gif") + "}}").replace(R"("type":"gif")", R"("type":"clip")"),
     std::nullopt, {}, {}},
    {"zero_width", item("a", R"({"sm":{"gif":)" + rendition("https://klipy.com/sm.gif", 0) + "}}"), std::nullopt, {}, {}},
    {"no_size", item("a", R"({"sm":{"gif":{"url":"https://klipy.com/sm.gif"}}})"), std::nullopt, {}, {}},
    {"plain_http", item("a", R"({"sm":{"gif":)" + rendition("http://klipy.com/sm.gif") + "}}"), std::nullopt, {}, {}},
    {"file_not_an_object", item("a", "[]"), std::nullopt, {}, {}},
    {"slug_a_number", R"({"slug":5,"file":{"sm":{"gif":)" + rendition("https://klipy.com/sm.gif") + "}}}", std::nullopt, {}, {}},
    {"no_title", R"({"slug":"a","file":{"sm":{"gif":)" + rendition("https://klipy.com/sm.gif") + "}}}",
     u"https://klipy.com/sm.gif"_qs, u"https://klipy.com/sm.gif"_qs, QString()},
};

class GifItems : public testing::TestWithParam<ItemCase> {};

// Feeds the item straight to the reader, without a service, so a failure here points at the
// parsing alone.
TEST_P(GifItems, ReadOrSkip)
{
    const std::optional<Gif> gif = Gif::fromJson(JsonValue::parse(GetParam().item));
    // This must be an ASSERT: it ends the test on a mismatch, so the expected preview dereferenced
    // below is known to hold a value.
    ASSERT_EQ(gif.has_value(), GetParam().preview.has_value());
    if (gif) {
        EXPECT_EQ(gif->preview, *GetParam().preview);
        EXPECT_EQ(gif->address, GetParam().address);
        EXPECT_EQ(gif->title, GetParam().title);
        // Every case that is kept uses the slug "a", so it needs no column of its own.
        EXPECT_EQ(gif->slug, u"a"_qs);
        EXPECT_GT(gif->width, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Gifs, GifItems, testing::ValuesIn(kItems), CaseName());

struct AddressCase {
    const char *name;
    QString text;
    bool gif;
};

// Space around the address is trimmed, but space inside it, the no-break kind included, refuses
// it. Scheme and host are compared without regard to case. A subdomain must end at a dot:
// static.klipy.com passes, while notklipy.com does not, although it ends in the same letters. A
// user name is refused even in front of the right host.
const AddressCase kAddresses[] = {
    {"domain", u"https://klipy.com/g.gif"_qs, true},
    {"subdomain_with_spaces_around", u" https://static.KLIPY.com/g.gif\n"_qs, true},
    {"upper_case_scheme", u"HTTPS://klipy.com/g.gif"_qs, true},
    {"plain_http", u"http://klipy.com/g.gif"_qs, false},
    {"user_name", u"https://user@klipy.com/g.gif"_qs, false},
    {"user_and_password", u"https://a:b@klipy.com/g.gif"_qs, false},
    {"space_inside", u"https://klipy.com/g .gif"_qs, false},
    {"no_break_space_inside", u"https://klipy.com/g\u00A0.gif"_qs, false},
    {"other_host", u"https://notklipy.com/g.gif"_qs, false},
    {"domain_as_prefix", u"https://klipy.com.evil.io/g.gif"_qs, false},
    {"ftp", u"ftp://klipy.com/g.gif"_qs, false},
    {"empty", QString(), false},
};

class GifAddresses : public testing::TestWithParam<AddressCase> {};

TEST_P(GifAddresses, AreHttpsOnTheServicesDomain)
{
    EXPECT_EQ(isGif(GetParam().text), GetParam().gif);
}

INSTANTIATE_TEST_SUITE_P(Gifs, GifAddresses, testing::ValuesIn(kAddresses), CaseName());

} // namespace

// The slug holds a slash, two dots and a question mark, which unescaped would change the path and
// start a query. The reply is an error, so that the path where a client is most likely to log
// something is the one taken.
TEST_F(KlipyTest, SharePostsTheSlugAsOneSegmentAndNeverLogsTheAddress)
{
    // Must exist before the share is sent, so that lines logged during the call are captured too.
    LogCapture log;
    backend.on("POST", "/api/v1/k%2Fey/gifs/share/a%2F..%3Fb", FakeReply::json(500, "{}"));
    client().shared(Gif{.slug = u"a/..?b"_qs}, u"cat"_qs);
    // The report is not awaited, so the test waits for it to arrive. The ASSERT also keeps first()
    // from being called on an empty list.
    ASSERT_TRUE(backend.waitForRequests(1));
    const FakeRequest sent = backend.requests().first();
    EXPECT_EQ(sent.path, "/api/v1/k%2Fey/gifs/share/a%2F..%3Fb");
    EXPECT_EQ(sent.body, R"({"customer_id":"c0ffee","q":"cat"})");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    // The key is looked for both as it was given and as it appears in the encoded address.
    for (const QString &line : LogCapture::lines())
        EXPECT_FALSE(line.contains(u"k%2Fey"_qs) || line.contains(u"k/ey"_qs)) << line.toStdString();
}

// The caller gets nothing to wait on, so the end of the request can be seen only from the
// service's side.
TEST_F(KlipyTest, AHungShareEndsWithinItsLimit)
{
    backend.on("POST", "/api/v1/k%2Fey/gifs/share/a", FakeReply::silent());
    client().shared(Gif{.slug = u"a"_qs}, QString());
    ASSERT_TRUE(backend.waitForRequests(1));
    // The abandoned connection shows that the client gave up.
    EXPECT_TRUE(waitUntil([this] { return backend.abandoned() >= 1; }));
}

// A time-out is forced because its message is the one that might quote the request.
TEST_F(KlipyTest, FailuresNameNoAddress)
{
    backend.on("GET", kTrending, FakeReply::silent());
    try {
        runTask(client().trending(1));
        ADD_FAILURE() << "no time-out";
    } catch (const TimeoutError &error) {
        // "ey" is the end of the key that stays the same in "k/ey" and "k%2Fey", so one search
        // covers both forms. Any word holding those two letters, such as "key", would fail the
        // check as well.
        EXPECT_EQ(QString::fromUtf8(error.what()).indexOf(u"ey"_qs), -1) << error.what();
    }
}

// A client that goes while a page is on its way fails that page; nothing waits for ever.
TEST_F(KlipyTest, APageOnItsWayFailsWhenTheClientGoes)
{
    // The fixture's client is private to it and cannot be destroyed halfway, so this test owns
    // one. The silent reply keeps the page on its way until then.
    backend.on("GET", kTrending, FakeReply::silent());
    auto client = std::make_unique<Klipy>(QStringLiteral("k/ey"), QStringLiteral("us"), QStringLiteral("c"), false,
                                          KlipySetup{.api = backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/")))});
    std::exception_ptr failure;
    bool done = false;
    // A QCoro task starts running at once, so the request is under way when this call returns.
    [[maybe_unused]] auto waiting = awaitTrending(client.get(), &failure, &done);
    // Without this wait the client could go before its request had reached the service, and the
    // test would not cover a page on its way.
    ASSERT_TRUE(backend.waitForRequests(1));
    client.reset();
    EXPECT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(failure);
}

TEST(KlipyCustomer, IsThirtyTwoLowerCaseHexDigits)
{
    // The \z anchor matches only at the very end, where a dollar sign would also accept a newline
    // after the digits.
    static const QRegularExpression hex(QStringLiteral("\\A[0-9a-f]{32}\\z"));
    const QString one = Klipy::newCustomer();
    EXPECT_TRUE(hex.match(one).hasMatch()) << one.toStdString();
    EXPECT_NE(Klipy::newCustomer(), one);
}

// The variable belongs to the whole process, so its value is saved first and put back last. Plain
// loopback addresses are accepted, with a slash added when the path is empty; everything else, an
// empty value included, gives the public service's address.
TEST(KlipyAddress, OnlyLoopbackMayOverrideTheService)
{
    const QByteArray before = qgetenv("TARVOLIN_GIFS");
    const struct {
        const char *value;
        const char *expected;
    } rows[] = {
        {"http://127.0.0.1:8123", "http://127.0.0.1:8123/"},
        {"http://[::1]:8123/api/", "http://[::1]:8123/api/"},
        {"https://evil.example/", "https://api.klipy.com/api/v1/"},
        {"http://localhost.evil.example/", "https://api.klipy.com/api/v1/"},
        {"file:///tmp/x", "https://api.klipy.com/api/v1/"},
        {"", "https://api.klipy.com/api/v1/"},
    };
    for (const auto &row : rows) {
        qputenv("TARVOLIN_GIFS", row.value);
        EXPECT_EQ(KlipySetup::serviceAddress().toString(), QString::fromLatin1(row.expected)) << row.value;
    }
    // qgetenv gives an empty result both for an unset variable and for an empty one, so either is
    // restored as unset.
    if (before.isEmpty())
        qunsetenv("TARVOLIN_GIFS");
    else
        qputenv("TARVOLIN_GIFS", before);
}

} // namespace tarvolin
