// The message search over the fake backend: what each use of the dialog asks of the server and
// what the user then sees; and where a query's words are marked in a hit.
#include "ui/search/marked_text.h"
#include "ui/search/message_search.h"
#include "ui/search/search_view.h"

#include "state/store/place.h"
#include "state/workspace_fixture.h"
#include "api/detach.h"
#include "ui/common/modal_layer.h"
#include "support/named_cases.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace tarvolin {

namespace {

// A page of `count` hits in channel 101 whose ids count down from `newest`.
QByteArray page(int count, int newest = 5000)
{
    // The ids run from `newest` down to newest - count + 1: page(25) ends at 4976, and page(24,
    // 4975) continues from there to 4952 without a gap or a repeat. A count of 0 gives an empty
    // array.
    QByteArrayList hits;
    for (int i = 0; i < count; ++i)
        hits << messageJson(QByteArray::number(newest - i));
    return "[" + hits.join(',') + "]";
}

class SearchFixture : public WorkspaceFixture
{
public:
    // The rows of the run table drive the fixture from outside.
    using WorkspaceFixture::backend;
    using WorkspaceFixture::settle;

    // The dialog's view over the place the test opened.
    void open(std::optional<Member> author = std::nullopt)
    {
        // The view works on the place that is open in the store, so a test opens its place before
        // calling this. Calling it again replaces the previous view.
        view = std::make_unique<SearchView>(*store, std::move(author));
        view->resize(640, 600);
    }
    MessageSearch &search() { return view->search(); }

    // Sends one key at a time through the real field, so the search sees a change for every
    // character. MessageSearch::type(), used by other rows, hands over the whole text in one step.
    void typeText(const QString &text)
    {
        view->field()->clear();
        QTest::keyClicks(view->field(), text);
    }
    // The query of each search request, in order, with "q" first and the rest by name.
    QStringList asked() const
    {
        // The names are looked up in a fixed order and absent ones are left out, so the expected
        // strings do not depend on how the address was put together. A second page reads
        // "q=ab&guild_id=10&before=4976".
        QStringList out;
        for (const FakeRequest &request : backend.requestsTo("GET", "/api/v1/search")) {
            const QUrlQuery query = request.queryItems();
            QStringList parts{"q=" + query.queryItemValue("q")};
            for (const char *name : {"guild_id", "channel_id", "author_id", "before"}) {
                if (query.hasQueryItem(name))
                    parts << QString("%1=%2").arg(name, query.queryItemValue(name));
            }
            out << parts.join('&');
        }
        return out;
    }
    // Counts requests that were sent, whether or not they were answered; waitForIdle covers the
    // answer. It accepts more than `count`, so surplus requests are caught by comparing asked()
    // instead.
    bool waitForSearches(qsizetype count)
    {
        return waitUntil([&] { return backend.requestsTo("GET", "/api/v1/search").size() >= count; });
    }
    // loading() is also false before a search has begun, so this could return at once if called
    // too early. That is why the rows of the run table wait for the request first.
    bool waitForIdle()
    {
        return waitUntil([&] { return !search().loading(); });
    }
    QStringList shownIds() const
    {
        QStringList ids;
        for (const Message &hit : view->search().results())
            ids << hit.id.text();
        return ids;
    }

    // Null until open(), and search(), typeText() and shownIds() dereference it. As a member of
    // the derived class it is destroyed before the members of the base, such as the store it was
    // built over.
    std::unique_ptr<SearchView> view;
};

struct RunCase
{
    const char *name;
    bool inConversation;            // else channel 101 of server 10
    // An ASSERT that fails inside leaves just this function; the test body looks for it with
    // HasFatalFailure().
    std::function<void(SearchFixture &)> act;
    QStringList asked;              // the search requests, in order
    // Left empty when the hits are not to be compared; such a row checks their number itself where
    // it matters.
    QStringList shown;              // the ids of the hits shown
    bool more;                      // "Earlier messages" offered
    QString note;                   // the note shown instead of hits
};

class SearchRuns : public SearchFixture, public testing::WithParamInterface<RunCase> {};

// Each row scripts the backend, uses the dialog and lists the outcome. Answers given with `once`
// are used up in the order they were added, so the first belongs to the first request and the
// second to the next.
const RunCase kRuns[] = {
    {"one_letter_after_trimming_sends_nothing", false,
     [](SearchFixture &f) {
         // The blanks count for nothing, which leaves one letter, below the minimum of two. Even
         // an explicit submit must then send nothing, and settling gives a wrongly sent request
         // time to show up.
         f.typeText(" a ");
         f.search().submit();
         f.settle();
     },
     {}, {}, false, "Type at least two letters"},
    {"two_letters_search_the_whole_server", false,
     [](SearchFixture &f) {
         f.backend.on("GET", "/api/v1/search", FakeReply::json(200, page(2)));
         f.typeText("ab");
         ASSERT_TRUE(f.waitForSearches(1));
         ASSERT_TRUE(f.waitForIdle());
     },
     {"q=ab&guild_id=10"}, {"5000", "4999"}, false, ""},
    {"the_channel_chip_searches_the_channel", false,
     [](SearchFixture &f) {
         f.backend.on("GET", "/api/v1/search", FakeReply::json(200, page(1)));
         f.typeText("hello");
         ASSERT_TRUE(f.waitForSearches(1));
         // Changes the scope without new typing: the same words are asked again, with channel_id
         // in place of guild_id.
         f.view->channelChip()->click();
         ASSERT_TRUE(f.waitForSearches(2));
         ASSERT_TRUE(f.waitForIdle());
     },
     {"q=hello&guild_id=10", "q=hello&channel_id=101"}, {"5000"}, false, ""},
    {"a_conversation_searches_itself", true,
     [](SearchFixture &f) {
         f.backend.on("GET", "/api/v1/search", FakeReply::json(200, "[]"));
         // A conversation belongs to no server, so there is no wider scope to offer and the chip
         // is not created.
         ASSERT_EQ(f.view->wholeServerChip(), nullptr);
         f.typeText("hi");
         ASSERT_TRUE(f.waitForSearches(1));
         ASSERT_TRUE(f.waitForIdle());
     },
     {"q=hi&channel_id=300"}, {}, false, "No messages with these words"},
    {"a_full_page_offers_earlier_messages_which_append", false,
     [](SearchFixture &f) {
         // 25 hits count as a full page, so more may follow. The next request asks for what lies
         // before the oldest id shown, 5000 - 24 = 4976. The second page brings 24, one short of
         // full, which makes 49 hits in total and withdraws the button.
         f.backend.once("GET", "/api/v1/search", FakeReply::json(200, page(25)));
         f.backend.once("GET", "/api/v1/search", FakeReply::json(200, page(24, 4975)));
         f.search().type("ab");
         ASSERT_TRUE(f.waitForSearches(1));
         ASSERT_TRUE(f.waitForIdle());
         ASSERT_TRUE(f.view->earlier()->isVisibleTo(f.view.get()));
         f.view->earlier()->click();
         ASSERT_TRUE(f.waitForSearches(2));
         ASSERT_TRUE(f.waitForIdle());
         ASSERT_EQ(f.search().results().size(), 49);
     },
     {"q=ab&guild_id=10", "q=ab&guild_id=10&before=4976"}, {}, false, ""},
    {"a_page_of_24_offers_nothing_more", false,
     [](SearchFixture &f) {
         // One hit fewer than a full page, which is the largest answer that still means the end
         // was reached.
         f.backend.on("GET", "/api/v1/search", FakeReply::json(200, page(24)));
         f.search().type("ab");
         ASSERT_TRUE(f.waitForSearches(1));
         ASSERT_TRUE(f.waitForIdle());
         ASSERT_EQ(f.search().results().size(), 24);
     },
     {"q=ab&guild_id=10"}, {}, false, ""},
    {"typing_quickly_sends_one_request", false,
     [](SearchFixture &f) {
         f.backend.on("GET", "/api/v1/search", FakeReply::json(200, page(1)));
         // Six changes in quick succession, of which just the last text may be sent. The settle()
         // after the answer leaves time for a stray request, which the comparison with a single
         // expected query would reveal.
         f.typeText("abcdef");
         ASSERT_TRUE(f.waitForSearches(1));
         ASSERT_TRUE(f.waitForIdle());
         f.settle();
     },
     {"q=abcdef&guild_id=10"}, {"5000"}, false, ""},
    // Enter runs at once and the pending debounce repeats the newest query.
    {"a_late_answer_of_an_older_query_is_ignored", false,
     [](SearchFixture &f) {
         // The answer to "old" is held back for 300 ms, while those to "new" come without delay.
         // Hit 1111 therefore arrives after 2222 and would replace it if the order of arrival
         // decided. The wait of 400 ms at the end outlasts the delay, so the late answer has had
         // its chance.
         f.backend.once("GET", "/api/v1/search", FakeReply::json(200, page(1, 1111)).delayed(300ms));
         f.backend.on("GET", "/api/v1/search", FakeReply::json(200, page(1, 2222)));
         f.search().type("old");
         f.search().submit();
         ASSERT_TRUE(f.waitForSearches(1));
         f.search().type("new");
         f.search().submit();
         ASSERT_TRUE(f.waitForSearches(3));
         // The delayed answer of "old" has arrived by now and changed nothing.
         waitUntil([] { return false; }, 400);
     },
     {"q=old&guild_id=10", "q=new&guild_id=10", "q=new&guild_id=10"}, {"2222"}, false, ""},
    {"a_failure_keeps_the_hits_and_explains", false,
     [](SearchFixture &f) {
         f.backend.once("GET", "/api/v1/search", FakeReply::json(200, page(1)));
         f.backend.once("GET", "/api/v1/search", FakeReply::json(403, R"({"error":"missing_access"})"));
         f.search().type("ab");
         ASSERT_TRUE(f.waitForSearches(1));
         ASSERT_TRUE(f.waitForIdle());
         // Asks the same words a second time and gets the 403. The hit 5000 from the first answer
         // has to stay, with the error shown next to it.
         f.search().submit();
         ASSERT_TRUE(waitUntil([&] { return !f.search().error().isEmpty(); }));
         EXPECT_TRUE(f.view->errorLine()->isVisibleTo(f.view.get()));
         EXPECT_EQ(f.view->errorLine()->text(), f.search().error());
         EXPECT_FALSE(f.search().loading());
     },
     {"q=ab&guild_id=10", "q=ab&guild_id=10"}, {"5000"}, false, ""},
    {"picking_an_author_empties_and_searches_again", false,
     [](SearchFixture &f) {
         f.backend.once("GET", "/api/v1/search", FakeReply::json(200, page(3)));
         // The delay keeps the second answer away while the checks right after pick() run; without
         // it, an emptied list could not be told from one already filled again.
         f.backend.once("GET", "/api/v1/search", FakeReply::json(200, page(1, 42)).delayed(100ms));
         f.search().type("ab");
         ASSERT_TRUE(f.waitForSearches(1));
         ASSERT_TRUE(f.waitForIdle());
         // Picking is enough to start a search: the words stay as typed and the request gains
         // author_id=2.
         f.search().pick(Member{.accountId = QStringLiteral("2"), .username = "two", .displayName = "Two"});
         EXPECT_TRUE(f.search().results().isEmpty());
         EXPECT_NE(f.view->authorChip(), nullptr);
         EXPECT_EQ(f.view->field()->placeholderText(), "What to look for in their messages?");
         ASSERT_TRUE(f.waitForSearches(2));
         ASSERT_TRUE(f.waitForIdle());
     },
     {"q=ab&guild_id=10", "q=ab&guild_id=10&author_id=2"}, {"42"}, false, ""},
};

TEST_P(SearchRuns, AskAndShow)
{
    const RunCase &row = GetParam();
    ready();
    if (row.inConversation)
        store->place().openHome("300");
    else
        store->place().openGuild("10");
    // The place has to be open and its loading finished before the view is created, as the scope
    // of the search comes from it.
    settle();
    open();
    row.act(*this);
    // Without this the checks below would run on a half-finished row and bury the first failure
    // under others.
    if (HasFatalFailure())
        return;
    // The result is ignored on purpose: if a request is missing, the comparison below fails and
    // prints both lists. When no request is expected this returns at once, so such a row has to
    // settle by itself.
    waitUntil([&] { return asked().size() >= row.asked.size(); }, 500);
    EXPECT_EQ(asked(), row.asked);
    if (!row.shown.isEmpty()) {
        EXPECT_EQ(shownIds(), row.shown);
    }
    EXPECT_EQ(search().more(), row.more);
    // The view is never shown in these tests, so isVisible() would be false in any case;
    // isVisibleTo() tells whether the button would appear if the view did.
    EXPECT_EQ(view->earlier()->isVisibleTo(view.get()), row.more);
    EXPECT_EQ(view->noteShown(), row.note);
}

INSTANTIATE_TEST_SUITE_P(Search, SearchRuns, testing::ValuesIn(kRuns), CaseName());

// With an author set, the note speaks of characters instead of letters and the picker gives way to
// the chip. Removing the author brings back the plain placeholder and the usual note, as no words
// have been typed.
TEST_F(SearchFixture, PresetAuthorAsksForTwoCharactersAndCanBeRemoved)
{
    ready();
    store->place().openGuild("10");
    settle();
    open(Member{.accountId = QStringLiteral("2"), .username = "two", .displayName = "Two"});
    EXPECT_NE(view->authorChip(), nullptr);
    EXPECT_FALSE(view->authorPicker()->isVisibleTo(view.get()));
    EXPECT_EQ(view->noteShown(), "Type at least 2 characters");
    backend.on("GET", "/api/v1/search", FakeReply::json(200, page(1)));
    search().pick(std::nullopt);
    EXPECT_EQ(view->authorChip(), nullptr);
    EXPECT_EQ(view->field()->placeholderText(), "Words from a message");
    EXPECT_EQ(view->noteShown(), "Type at least two letters");
}

TEST_F(SearchFixture, ChoosingAHitOpensItsPlaceAtTheMessage)
{
    ready();
    store->place().openGuild("10");
    settle();
    open();
    // The hit lies in channel 201, not in the one that is open, so choosing it has to change the
    // place as well as set the message to jump to.
    backend.on("GET", "/api/v1/search", FakeReply::json(200, "[" + messageJson("77", "201") + "]"));
    search().type("ab");
    search().submit();
    ASSERT_TRUE(waitForIdle());
    bool closed = false;
    // `chosen` is the signal by which the view reports that a hit was taken; here it stands in for
    // the dialog closing.
    QObject::connect(view.get(), &SearchView::chosen, view.get(), [&] { closed = true; });
    view->choose(0);
    EXPECT_TRUE(closed);
    EXPECT_EQ(store->place().channelId().value_or(""), "201");
    ASSERT_TRUE(store->place().jumpTarget().has_value());
    EXPECT_EQ(store->place().jumpTarget()->messageId, "77");
}

TEST_F(SearchFixture, AnAnswerAfterTheDialogClosedChangesNothing)
{
    ready();
    store->place().openGuild("10");
    settle();
    open();
    backend.on("GET", "/api/v1/search", FakeReply::json(200, page(1)).delayed(100ms));
    search().type("ab");
    search().submit();
    ASSERT_TRUE(waitForSearches(1));
    // Destroys the view and its search while the answer is still on its way, 100 ms behind the
    // request.
    view.reset();
    settle();
    // Waits past the delay so that the answer arrives with no view left to take it. Getting to the
    // end without a crash is the check.
    waitUntil([] { return false; }, 200);
    SUCCEED();
}

struct SearchPlace
{
    const char *name;
    QSize window;
    // The expected x, y, width and height. A y of -1 means that y and height are not fixed, and
    // the test then compares the room above and below the panel.
    QRect panel;
};

// The wide panel is 640 plus one pixel of frame on either side, 642, and starts at (1100 - 642) /
// 2 = 229.
const SearchPlace kSearchPlaces[] = {
    // 640 wide and above the centre of a wide window.
    {"wide", {1100, 700}, {229, -1, 642, -1}},
    // Below 600 the whole window, with nothing to scroll sideways.
    {"narrow_560", {560, 640}, {0, 0, 560, 640}},
    {"narrow_360", {360, 640}, {0, 0, 360, 640}},
};

class SearchPlaces : public SearchFixture, public testing::WithParamInterface<SearchPlace> {};

TEST_P(SearchPlaces, TheDialogFitsItsWindow)
{
    const SearchPlace &row = GetParam();
    ready();
    store->place().openGuild("10");
    settle();
    QWidget window;
    window.resize(row.window);
    window.show();
    detach(openSearch(&window, *store, Member{.accountId = QStringLiteral("2"), .username = "two", .displayName = "Two"}),
           QStringLiteral("test: search"));
    ModalLayer *layer = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (layer = window.findChild<ModalLayer *>()) != nullptr; }));
    const QRect panel = layer->panelRect();
    EXPECT_EQ(panel.x(), row.panel.x());
    EXPECT_EQ(panel.width(), row.panel.width());
    if (row.panel.y() >= 0) {
        EXPECT_EQ(panel.y(), row.panel.y());
        EXPECT_EQ(panel.height(), row.panel.height());
    } else {
        // Above the centre: less room above the panel than below it.
        EXPECT_LT(panel.top(), row.window.height() - 1 - panel.bottom());
    }
    EXPECT_EQ(layer->findChild<QScrollArea *>()->horizontalScrollBar()->maximum(), 0);
    // Closes the dialog before the local `window` goes out of scope.
    layer->dialog()->reject();
}

INSTANTIATE_TEST_SUITE_P(Search, SearchPlaces, testing::ValuesIn(kSearchPlaces), CaseName());

struct MarkCase
{
    const char *name;
    const char16_t *text;
    const char16_t *query;
    // Pairs of start and length, counted in UTF-16 units as QString does, so a character outside
    // the basic plane takes two.
    QList<MarkedRange> expected;
};

// After a match the scan goes on behind it: "aa" in "aaaa" is found at 0 and 2, and the one at 1
// is skipped. The positions refer to the original text, so folding the case must not change its
// length. In the last row each emoji takes two units, which puts "ok" at 2 and "OK" at 2 + 2 + 2 =
// 6.
const MarkCase kMarks[] = {
    {"every_occurrence_whatever_its_case", u"Raid RAID raid", u"raid", {{0, 4}, {5, 4}, {10, 4}}},
    {"occurrences_never_overlap", u"aaaa", u"aa", {{0, 2}, {2, 2}}},
    {"cyrillic_folds_its_case", u"Играем в ИГРУ", u"игр", {{0, 3}, {9, 3}}},
    // The dotted capital I lowers to "i" by the simple mapping (two characters by the full
    // one): it is found, and nothing after it shifts.
    {"dotted_capital_i_keeps_positions", u"\u0130stanbul and istanbul", u"istanbul", {{0, 8}, {13, 8}}},
    {"dotted_capital_i_in_the_query", u"istanbul, ISTANBUL", u"\u0130stanbul", {{0, 8}, {10, 8}}},
    {"letters_outside_the_basic_plane_fold", u"\U00010400\U00010428", u"\U00010428", {{0, 2}, {2, 2}}},
    {"nothing_found", u"hello", u"bye", {}},
    {"characters_outside_the_basic_plane", u"\U0001F600ok\U0001F600OK", u"ok", {{2, 2}, {6, 2}}},
};

class HitMarks : public testing::TestWithParam<MarkCase> {};

TEST_P(HitMarks, FallOnTheMatchedCharacters)
{
    const MarkCase &row = GetParam();
    EXPECT_EQ(markedRanges(QString::fromUtf16(row.text), QString::fromUtf16(row.query)), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Search, HitMarks, testing::ValuesIn(kMarks), CaseName());

} // namespace

} // namespace tarvolin
