// The message requests page: the rows' times in both languages, a preview that marks nothing
// read, and opening, accepting and declining a request.
#include "friends_fixture.h"

#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "ui/common/elided_label.h"
#include "ui/common/snack_bars.h"
#include "ui/friends/requests_page.h"

#include "support/named_cases.h"
#include "support/scoped_time_zone.h"

#include <QLabel>

namespace tarvolin {

namespace {

struct TimeCase
{
    const char *name;
    const char *time;
    const char *locale;
    QString shown;
};

// Now is 27 December 2026, 12:00 in Berlin.
const TimeCase kTimes[] = {
    {"today_hours_and_minutes", "2026-12-27T08:07:00Z", "en", "09:07"},
    {"yesterday_late_is_a_date", "2026-12-26T22:50:00Z", "en", "Dec 26"},
    {"today_in_russian", "2026-12-27T08:07:00Z", "ru", "09:07"},
    {"another_day_in_russian", "2026-03-05T10:00:00Z", "ru", "5 мар."},
};

// Needs no store or server: requestTime works from the language, the time and the now it is given.
class RequestTimes : public testing::TestWithParam<TimeCase> {};

TEST_P(RequestTimes, ShowTheTimeTodayElseTheDate)
{
    // Berlin is an hour ahead of UTC in December, so 08:07Z reads 09:07. 22:50Z on the 26th is
    // 23:50 there, still the day before. It gets a date although it is barely twelve hours back,
    // because the calendar day decides and not the time passed.
    const ScopedTimeZone berlin("Europe/Berlin");
    ActiveLanguage::instance().setStoredLocale(QString::fromLatin1(GetParam().locale));
    const QDateTime now = QDateTime::fromString("2026-12-27T11:00:00Z", Qt::ISODate);
    const QString shown = requestTime(L10n::of(), QDateTime::fromString(GetParam().time, Qt::ISODate), now);
    // The language is shared by the whole process, so it is put back before the check. The text
    // has already been made by then, and later tests do not inherit Russian.
    ActiveLanguage::instance().setStoredLocale({});
    EXPECT_EQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Requests, RequestTimes, testing::ValuesIn(kTimes), CaseName());

// Two requests, 310 from Ten and 311 from Eleven, both unread.
class RequestsTest : public FriendsFixture
{
protected:
    // Both conversations have the state "request" and a last message, 910 and 911, which makes 311
    // the newer one. Only the history of 310 loads, while that of 311 fails, so one page shows a
    // row with a preview and a row without.
    void readyWithRequests()
    {
        const QByteArray rest = R"("private_channels":[)"
                                + conversationJson("310", "910", kMe + "," + memberJson("10", "Ten"), R"("state":"request")")
                                + ","
                                + conversationJson("311", "911", kMe + "," + memberJson("11", "Eleven"),
                                                   R"("state":"request")")
                                + "]";
        ready(readyJson(kGuilds, rest));
        // The read routes answer properly even where no mark is expected. An unwanted mark then
        // shows up in readMarks and not as some other failure.
        for (const QByteArray channel : {"310", "311"})
            backend.on("POST", "/api/v1/channels/" + channel + "/read", FakeReply::raw(204));
        backend.on("GET", "/api/v1/channels/310/messages",
                   FakeReply::json(200, R"([{"id":"910","channel_id":"310","author_id":"10","author_name":"Ten",)"
                                        R"("content":"North is **very** hard","created_at":"2026-01-02T03:04:05Z"}])"));
        backend.on("GET", "/api/v1/channels/311/messages", FakeReply::json(500, R"({"error":"internal"})"));
    }

    // The read marks of the requests, 310 and 311.
    qsizetype readMarks() const
    {
        qsizetype count = 0;
        // The "/31" keeps the count to channels 310 and 311, so a read mark for a channel such as
        // 101 is not counted.
        for (const FakeRequest &request : backend.requests())
            count += request.path.endsWith("/read") && request.path.contains("/31") ? 1 : 0;
        return count;
    }

    int opened = 0;
};

TEST_F(RequestsTest, ThePreviewLoadsWithoutMarkingAnythingRead)
{
    readyWithRequests();
    RequestsPage page(*store, [this] { ++opened; });
    // Both histories must have been asked for exactly once and the messages of 310 must be in the
    // store. A request made twice before then would keep this from ever holding.
    ASSERT_TRUE(waitUntil([&] {
        return backend.requestsTo("GET", "/api/v1/channels/310/messages").size() == 1
               && backend.requestsTo("GET", "/api/v1/channels/311/messages").size() == 1
               && !store->messages().messagesIn("310").isEmpty();
    }));
    // A read mark could follow the loading a moment later, so the count of zero is taken only
    // after things have calmed down.
    settle();
    EXPECT_EQ(readMarks(), 0);
    EXPECT_TRUE(store->channelById("310")->unread());
    EXPECT_EQ(page.countLine(), "Requests — 2");
    ASSERT_EQ(page.rows().size(), 2);
    // Newest first: 311, whose failed preview leaves the name alone, then 310.
    EXPECT_EQ(page.rows()[0]->findChild<QLabel *>("text"), nullptr);
    EXPECT_EQ(page.rows()[0]->findChild<ElidedLabel *>("time"), nullptr);
    const QLabel *text = page.rows()[1]->findChild<QLabel *>("text");
    ASSERT_NE(text, nullptr);
    // The preview reads as plain text, as every other preview does.
    EXPECT_EQ(text->text(), "North is very hard");
    EXPECT_NE(page.rows()[1]->findChild<ElidedLabel *>("time"), nullptr);

    // Opening is what marks a request read. The total of one, together with the single post for
    // 310, shows that 311 was left unread.
    page.open("310");
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(store->place().channelId(), "310");
    ASSERT_TRUE(waitUntil([&] { return readMarks() == 1; }));
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/channels/310/read").size(), 1);
}

struct AnswerCase
{
    const char *name;
    bool accept;
    int status;
    bool opens;
};

// Accept and decline go to the same address and differ in the body. The callback runs only for an
// accept the server took, so the failed one counts as opening nothing.
const AnswerCase kAnswers[] = {
    {"accept_opens", true, 204, true},
    {"decline_opens_nothing", false, 204, false},
    {"failed_accept_opens_nothing", true, 500, false},
};

class RequestsAnswers : public RequestsTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(RequestsAnswers, AnswerThroughTheStore)
{
    readyWithRequests();
    backend.on("POST", "/api/v1/private-channels/310/request",
               GetParam().status == 204 ? FakeReply::raw(204) : FakeReply::json(500, R"({"error":"internal"})"));
    QWidget window;
    window.resize(800, 600);
    auto *page = new RequestsPage(*store, [this] { ++opened; }, {}, &window);
    page->resize(window.size());
    window.show();
    page->answer("310", GetParam().accept);
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("POST", "/api/v1/private-channels/310/request").size() == 1; }));
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/private-channels/310/request")[0].body,
              GetParam().accept ? R"({"accept":true})" : R"({"accept":false})");
    // What to wait for depends on the outcome: a failure shows a toast and an accepted request
    // opens. A decline shows neither, so it has only the settle below, which also gives a wrong
    // opening time to be counted.
    if (GetParam().status != 204) {
        ASSERT_TRUE(waitUntil([&] { return SnackBars::find(&window) && !SnackBars::find(&window)->shownText().isEmpty(); }));
    } else if (GetParam().opens) {
        ASSERT_TRUE(waitUntil([&] { return opened == 1; }));
    }
    settle();
    EXPECT_EQ(opened, GetParam().opens ? 1 : 0);
    EXPECT_EQ(page->rows().size(), 2);   // the list follows the server's update, not the answer
}

INSTANTIATE_TEST_SUITE_P(Requests, RequestsAnswers, testing::ValuesIn(kAnswers), CaseName());

TEST_F(RequestsTest, TheLastRequestGoneLeavesTheEmptyState)
{
    const QByteArray rest = R"("private_channels":[)"
                            + conversationJson("310", "0", kMe + "," + memberJson("10", "Ten"), R"("state":"request")")
                            + "]";
    ready(readyJson(kGuilds, rest));
    backend.on("GET", "/api/v1/channels/310/messages", FakeReply::json(200, "[]"));
    RequestsPage page(*store, [this] { ++opened; });
    // Makes sure the list starts with its one row, so that the emptiness below comes from the
    // deletion and not from a page that never showed it.
    ASSERT_EQ(page.rows().size(), 1);
    EXPECT_FALSE(page.showsEmptyState());
    // The checks follow without a wait, so the page has to swap its last row for the empty state
    // while the update is being handled.
    dispatch("PRIVATE_CHANNEL_DELETE", R"({"channel_id":"310"})");
    EXPECT_TRUE(page.showsEmptyState());
    EXPECT_TRUE(page.rows().isEmpty());
}

} // namespace

} // namespace tarvolin
