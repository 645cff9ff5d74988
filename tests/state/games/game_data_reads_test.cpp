// The catalog's other reads: full records kept ten minutes (a failure one), shared pending reads,
// storefronts and friends forgotten on failure, the labels, search, the library's pages with their
// stops, the pause a 429 puts on every read that obeys it, and what reads strictly.
#include "state/games/game_data.h"

#include "fed_clock.h"
#include "started_task.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/errors.h"

#include "support/async.h"
#include "support/fake_backend.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;

// The tests read three parts of it back: the id 7, the Russian title and the single genre
// "shooter".
const QByteArray kGame = R"({"id":"7","titles":{"en":"Night Raid","ru":"Ночной рейд"},"genres":["shooter"]})";

// Members are built in the order they stand: api needs the backend's address, and catalog needs
// api and clock. The catalog takes its time from clock, so a test passes minutes by calling
// advance() instead of sleeping.
class CatalogReads : public testing::Test
{
protected:
    // Counts requests that reached the backend, so a read answered from what the catalog holds
    // leaves the number as it was.
    qsizetype sent(const QByteArray &path) const { return backend.requestsTo("GET", path).size(); }

    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    FedClock clock;
    GameData catalog{api, clock};
};

// Both limits are tried one second short and then exactly: a failure is repeated at 59 s and asked
// anew at 60 s, a record is held at 599 s and gone at 600 s.
TEST_F(CatalogReads, AGameIsKeptTenMinutesAndAFailureOneMinuteFromTheCall)
{
    // The single 503 is used up by the first request, and the standing 200 answers the later ones.
    backend.once("GET", "/api/v1/games/7", FakeReply::json(503, R"({"error":"unavailable"})"));
    backend.on("GET", "/api/v1/games/7", FakeReply::json(200, kGame));
    EXPECT_THROW(runTask(catalog.game("7")), ApiError);
    EXPECT_TRUE(catalog.gameFailed("7"));
    EXPECT_EQ(sent("/api/v1/games/7"), 1);
    clock.advance(59s);
    // The kept failure is thrown again without a request, which is why the count stays at 1.
    EXPECT_THROW(runTask(catalog.game("7")), ApiError);
    EXPECT_EQ(sent("/api/v1/games/7"), 1);
    clock.advance(1s);
    EXPECT_EQ(runTask(catalog.game("7")).title(u"ru"), u"Ночной рейд");
    EXPECT_EQ(sent("/api/v1/games/7"), 2);
    ASSERT_TRUE(catalog.heldGame("7"));
    // The record came with the second request, so its ten minutes run from there and not from the
    // failed first call.
    clock.advance(599s);
    runTask(catalog.game("7"));
    EXPECT_EQ(sent("/api/v1/games/7"), 2);
    // This makes exactly 600 s: the limit itself already counts as expired.
    clock.advance(1s);
    EXPECT_FALSE(catalog.heldGame("7"));
    runTask(catalog.game("7"));
    EXPECT_EQ(sent("/api/v1/games/7"), 3);
}

// The 50 ms delay keeps each first request pending while its twin is called. QCoro tasks run as
// soon as they are called, so all six reads are under way before the first result is awaited, yet
// each path sees one request.
TEST_F(CatalogReads, CallersOfOneKeyShareOneRequest)
{
    backend.on("GET", "/api/v1/games/7", FakeReply::json(200, kGame).delayed(50ms));
    backend.on("GET", "/api/v1/games/7/viewer", FakeReply::json(200, R"({"visible_friends":["101","102"],"pinned":true})").delayed(50ms));
    backend.on("GET", "/api/v1/game-taxonomy", FakeReply::json(200, R"({"genres":[{"code":"shooter","labels":{"en":"Shooter"}}]})").delayed(50ms));
    Started first(catalog.game("7"));
    Started second(catalog.game("7"));
    Started friends(catalog.friendsWith("7"));
    Started friendsAgain(catalog.friendsWith("7"));
    Started terms(catalog.terms());
    Started termsAgain(catalog.terms());
    EXPECT_EQ(first.result().id, u"7");
    EXPECT_EQ(second.result().genres, QStringList{"shooter"});
    EXPECT_EQ(friends.result(), (QStringList{"101", "102"}));
    EXPECT_EQ(friendsAgain.result().size(), 2);
    // The answer has no Russian label, so the English one is given.
    EXPECT_EQ(terms.result().label(u"genre", u"shooter", u"ru"), u"Shooter");
    // Genres and categories are looked up apart: "shooter" is a genre code here and gives nothing
    // as a category.
    EXPECT_FALSE(termsAgain.result().label(u"category", u"shooter", u"en"));
    EXPECT_EQ(sent("/api/v1/games/7"), 1);
    EXPECT_EQ(sent("/api/v1/games/7/viewer"), 1);
    EXPECT_EQ(sent("/api/v1/game-taxonomy"), 1);
}

// The clock never moves here, so each second call can succeed only if the failure was not kept,
// unlike a full record's, which stands for a minute.
TEST_F(CatalogReads, StorefrontsFriendsAndLabelsForgetAFailureAtOnce)
{
    const QByteArray refusal = R"({"error":"unavailable"})";
    backend.once("GET", "/api/v1/games/7/storefront", FakeReply::json(503, refusal));
    backend.on("GET", "/api/v1/games/7/storefront", FakeReply::json(200, R"({"status":"ok","game":{"id":"7"}})"));
    backend.once("GET", "/api/v1/games/7/viewer", FakeReply::json(503, refusal));
    backend.on("GET", "/api/v1/games/7/viewer", FakeReply::json(200, R"({})"));
    // The status is 200, but a label of 5 is not text. An answer that cannot be read is forgotten
    // just like a refused one.
    backend.once("GET", "/api/v1/game-taxonomy", FakeReply::json(200, R"({"genres":[{"code":"x","labels":{"en":5}}]})"));
    backend.on("GET", "/api/v1/game-taxonomy", FakeReply::json(200, R"({})"));
    EXPECT_THROW(runTask(catalog.storefrontCached("7", "en")), ApiError);
    EXPECT_EQ(runTask(catalog.storefrontCached("7", "en")).status, u"ok");
    // The third call is served from the good answer, so the count below is 2: the refused request
    // and its repeat.
    runTask(catalog.storefrontCached("7", "en"));
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/games/7/storefront").size(), 2);
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/games/7/storefront").last().queryItems().queryItemValue("locale"), u"en");
    EXPECT_THROW(runTask(catalog.friendsWith("7")), ApiError);
    // An answer without visible_friends reads as no friends rather than as an error.
    EXPECT_TRUE(runTask(catalog.friendsWith("7")).isEmpty());
    EXPECT_THROW(runTask(catalog.terms()), FormatError);
    runTask(catalog.terms());
    EXPECT_EQ(sent("/api/v1/game-taxonomy"), 2);
}

// One 429 answer and the wait it must cause.
struct PauseCase
{
    const char *name;
    const char *refusal;
    // Checked to the millisecond: nothing may be sent at pause - 1ms, and everything goes at
    // pause.
    std::chrono::seconds pause;
};

// A missing retry_after gives the default of 5 s, while a given one is held between 1 and 60 s: 0
// is raised to 1 and 300 is cut to 60.
const PauseCase kPauses[] = {
    {"no_retry_after_pauses_5s", R"({"error":"rate_limited"})", 5s},
    {"retry_after_0_pauses_1s", R"({"error":"rate_limited","retry_after":0})", 1s},
    {"retry_after_300_pauses_60s", R"({"error":"rate_limited","retry_after":300})", 60s},
};

class Pauses : public CatalogReads, public testing::WithParamInterface<PauseCase> {};

// One refused read stops the others too: the search never got a 429 itself, yet it sends nothing
// until the pause set by the game read is over.
TEST_P(Pauses, HoldEveryRuleBoundReadTillTheyEnd)
{
    backend.once("GET", "/api/v1/games/7", FakeReply::json(429, GetParam().refusal));
    backend.on("GET", "/api/v1/games/7", FakeReply::json(200, kGame));
    backend.on("GET", "/api/v1/games", FakeReply::json(200, R"({"items":[{"id":"7","name":"Night Raid"}]})"));
    Started game(catalog.game("7"));
    // A waiter on the clock shows that the 429 has arrived and the pause has begun. Advancing
    // earlier would pass the time before there was a pause to shorten.
    ASSERT_TRUE(waitUntil([&] { return clock.waiting() == 1; }));
    // A search sent during the pause waits for its end too.
    Started search(catalog.search("raid", "en"));
    ASSERT_TRUE(waitUntil([&] { return clock.waiting() == 2; }));
    clock.advance(GetParam().pause - 1ms);
    // advance() empties the list and wakes both waits. Each finds itself 1 ms short and queues
    // again, so the count climbs back to 2.
    ASSERT_TRUE(waitUntil([&] { return clock.waiting() == 2; }));
    // The one request is the refused one; neither its repeat nor the search has gone out.
    EXPECT_EQ(backend.requests().size(), 1);
    clock.advance(1ms);
    EXPECT_EQ(game.result().id, u"7");
    EXPECT_EQ(search.result().first().name, u"Night Raid");
    // Three in all: the refused read, its repeat and the search.
    EXPECT_EQ(backend.requests().size(), 3);
}

INSTANTIATE_TEST_SUITE_P(GameData, Pauses, testing::ValuesIn(kPauses), CaseName());

// A read is repeated once after its pause. The standing reply refuses the repeat as well, and that
// second 429 is thrown instead of starting another wait.
TEST_F(CatalogReads, ASecond429ReachesTheCaller)
{
    backend.on("GET", "/api/v1/games/7", FakeReply::json(429, R"({"error":"rate_limited","retry_after":2})"));
    Started game(catalog.game("7"));
    ASSERT_TRUE(waitUntil([&] { return clock.waiting() == 1; }));
    clock.advance(2s);
    try {
        game.result();
        // Reached only when result() returns normally. The try block stands in for EXPECT_THROW
        // because the status is checked too.
        ADD_FAILURE() << "no failure";
    } catch (const ApiError &error) {
        EXPECT_EQ(error.status(), 429);
    }
    EXPECT_EQ(sent("/api/v1/games/7"), 2);
}

// Sent raw, this text would add a second limit at the & and end the query at the #. It must arrive
// whole in q, with limit still at 24.
TEST_F(CatalogReads, SearchSendsItsTextThroughTheQuery)
{
    backend.on("GET", "/api/v1/games", FakeReply::json(200, R"({"items":[{"id":"1","name":"A","icon_url":"https://x/a.png"},{"id":"2","name":"B"}]})"));
    const QList<GameHit> hits = runTask(catalog.search("raid&limit=1 #2", "ru"));
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].iconUrl, u"https://x/a.png");
    // A hit without an icon stays in the list with an empty address.
    EXPECT_FALSE(hits[1].iconUrl);
    const QUrlQuery query = backend.requests().last().queryItems();
    EXPECT_EQ(query.queryItemValue("q", QUrl::FullyDecoded), u"raid&limit=1 #2");
    EXPECT_EQ(query.queryItemValue("locale"), u"ru");
    EXPECT_EQ(query.queryItemValue("limit"), u"24");
    // Without the items key the search fails; it does not pass for a search with no hits.
    backend.on("GET", "/api/v1/games", FakeReply::json(200, R"({})"));
    EXPECT_THROW(runTask(catalog.search("x", "en")), FormatError);
}

// The text "true", the number 1 and a missing key all read as not pinned, and none of them is an
// error.
TEST_F(CatalogReads, PinnedIsTrueOnlyForTheValueTrue)
{
    for (const auto &[body, pinned] : {std::pair{R"({"pinned":true})", true}, std::pair{R"({"pinned":"true"})", false},
                                       std::pair{R"({"pinned":1})", false}, std::pair{R"({})", false}}) {
        // Each round queues its own reply. The result has to turn from true to false in the second
        // round, which an answer kept from the first would prevent.
        backend.once("GET", "/api/v1/games/7/viewer", FakeReply::json(200, body));
        EXPECT_EQ(runTask(catalog.pinned("7")), pinned) << body;
    }
}

// Pages are joined in the order they come, and the third ends the reading because it names no next
// cursor. The missing count is the first page's 3.9 cut to 3; the 8 on the second page is ignored.
TEST_F(CatalogReads, ALibraryReadsEveryPageAndTheFirstPagesMissingCount)
{
    backend.once("GET", "/api/v1/me/games", FakeReply::json(200, R"({"items":[{"game_id":"1","minutes_total":90.7}],"missing":3.9,"next_cursor":"a"})"));
    backend.once("GET", "/api/v1/me/games", FakeReply::json(200, R"({"items":[{"game_id":"2","minutes_14d":5}],"missing":8,"next_cursor":"b"})"));
    backend.once("GET", "/api/v1/me/games", FakeReply::json(200, R"({"items":[{"game_id":"3"}]})"));
    const GameLibrary library = runTask(catalog.myGames());
    ASSERT_EQ(library.games.size(), 3);
    // Fractions of minutes are dropped, 90.7 to 90, and a figure the server left out stays empty
    // instead of becoming 0.
    EXPECT_EQ(library.games[0], (OwnedGame{"1", 90, std::nullopt}));
    EXPECT_EQ(library.games[1], (OwnedGame{"2", std::nullopt, 5}));
    EXPECT_EQ(library.missing, 3);
    const QList<FakeRequest> pages = backend.requestsTo("GET", "/api/v1/me/games");
    EXPECT_FALSE(pages[0].queryItems().hasQueryItem("cursor"));
    EXPECT_EQ(pages[1].queryItems().queryItemValue("cursor"), u"a");
    EXPECT_EQ(pages[2].queryItems().queryItemValue("cursor"), u"b");
    // The page size goes with later pages as well, next to the cursor.
    EXPECT_EQ(pages[2].queryItems().queryItemValue("limit"), u"50");
}

// Two separate stops keep a server from holding the reading in a loop: a cursor seen before, and a
// cap on pages for cursors that keep changing.
TEST_F(CatalogReads, ALibraryStopsAtARepeatedCursorAndAtThePageCap)
{
    backend.once("GET", "/api/v1/accounts/5/games/common", FakeReply::json(200, R"({"items":[{"game_id":"1"}],"next_cursor":"a"})"));
    backend.on("GET", "/api/v1/accounts/5/games/common", FakeReply::json(200, R"({"items":[{"game_id":"2"}],"next_cursor":"a"})"));
    // The second page names "a" again, so there is no third request, but the games of both pages
    // are kept.
    EXPECT_EQ(runTask(catalog.commonGames("5")).size(), 2);
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/accounts/5/games/common").size(), 2);

    int page = 0;
    // Counting up gives c1, c2, c3 and so on. No cursor repeats, so only the page cap can end this
    // reading.
    backend.setFallback([&page](const FakeRequest &) -> std::optional<FakeReply> {
        return FakeReply::json(200, R"({"items":[],"next_cursor":"c)" + QByteArray::number(++page) + "\"}");
    });
    EXPECT_TRUE(runTask(catalog.myGames()).games.isEmpty());
    EXPECT_EQ(page, GameData::kMaxPages);
}

// Put into a path as they are, these ids would climb a level, add a segment or begin a query. Each
// is refused before anything is sent, as the empty request list shows.
TEST_F(CatalogReads, IdsFromOutsideNeverChangeThePath)
{
    EXPECT_ANY_THROW(runTask(catalog.game("../me")));
    EXPECT_ANY_THROW(runTask(catalog.commonGames("5/games")));
    EXPECT_ANY_THROW(runTask(catalog.pin("1?x=2")));
    EXPECT_TRUE(backend.requests().isEmpty());
}

// The delay leaves the storefront pending when close() is called, so its good answer arrives at a
// closed catalog and the caller gets an error. A full record can still be read afterwards.
TEST_F(CatalogReads, AClosedCatalogFailsStorefrontsOnceTheyReturnAndKeepsItsOtherReads)
{
    backend.on("GET", "/api/v1/games/7/storefront", FakeReply::json(200, R"({"status":"ok","game":{"id":"7"}})").delayed(50ms));
    backend.on("GET", "/api/v1/games/7", FakeReply::json(200, kGame));
    Started storefront(catalog.storefront("7", "en"));
    catalog.close();
    EXPECT_THROW(storefront.result(), std::runtime_error);
    EXPECT_EQ(runTask(catalog.game("7")).id, u"7");
}

// A JSON text and whether it must be accepted; shared by the cases below.
struct ReadCase
{
    const char *name;
    const char *json;
    bool reads;
};

// Status and a game with an id are required, and a wrong type inside a list fails the whole view.
// Two faults are milder: details that are not an object count as none, and so does a date text
// that cannot be read, "soon", while the number 2024 in the same place is refused.
const ReadCase kStorefronts[] = {
    {"minimal", R"({"status":"ok","game":{"id":"1"}})", true},
    {"no_status", R"({"game":{"id":"1"}})", false},
    {"no_game", R"({"status":"ok"})", false},
    {"game_without_id", R"({"status":"ok","game":{}})", false},
    {"screenshot_not_text", R"({"status":"ok","game":{"id":"1"},"screenshots":[1]})", false},
    {"address_not_text", R"({"status":"ok","game":{"id":"1"},"store_url":5})", false},
    {"platforms_not_texts", R"({"status":"ok","game":{"id":"1"},"platforms":[true]})", false},
    {"game_providers_not_texts", R"({"status":"ok","game":{"id":"1","providers":[1]}})", false},
    {"details_a_list_is_none", R"({"status":"ok","game":{"id":"1"},"details":[]})", true},
    {"release_date_unreadable_is_none", R"({"status":"ok","game":{"id":"1"},"release_date":"soon"})", true},
    {"release_date_not_text", R"({"status":"ok","game":{"id":"1"},"release_date":2024})", false},
};

class StorefrontReads : public testing::TestWithParam<ReadCase> {};

TEST_P(StorefrontReads, FailWholeOnAWronglyTypedKey)
{
    const JsonValue json = JsonValue::parse(GetParam().json);
    // The gtest macros guard against a dangling else, so they can stand here without braces.
    if (GetParam().reads)
        EXPECT_NO_THROW(StoreView::fromJson(json));
    else
        EXPECT_THROW(StoreView::fromJson(json), FormatError);
}

INSTANTIATE_TEST_SUITE_P(StoreView, StorefrontReads, testing::ValuesIn(kStorefronts), CaseName());

// Links are sifted one by one, unlike screenshots, where one bad entry fails the view. Of the
// four, only the first stays: the second has no url, the third has a number for its kind, and the
// last is not an object.
TEST(StoreView, KeepsOnlyWellFormedLinksAndReadableDates)
{
    const StoreView view = StoreView::fromJson(JsonValue::parse(R"({"status":"ok","game":{"id":"1"},
        "release_date":"not a date","details":{"release_date":"2024-03-01T00:00:00Z","links":[
        {"kind":"site","url":"https://a"},{"kind":"wiki"},{"kind":1,"url":"https://b"},"x"]}})"));
    EXPECT_FALSE(view.releaseDate);
    ASSERT_TRUE(view.details);
    // The details name no source, which reads as empty text and does not cost the rest of them.
    EXPECT_EQ(view.details->source, u"");
    EXPECT_EQ(view.details->releaseDate, QDateTime(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(view.details->links, (QList<GameLink>{{"site", "https://a"}}));
}

struct StoreCase
{
    const char *name;
    const char *json;
    bool hasStore;
};

// An address alone does not make a store: two of the cases carry one and still have none. With the
// same address and status, "steam" gives a store and "igdb" does not.
const StoreCase kStores[] = {
    {"store", R"({"status":"ok","game":{"id":"1"},"store_url":"https://s","selected_provider":"steam"})", true},
    {"core_only", R"({"status":"core_only","game":{"id":"1"},"store_url":"https://s"})", false},
    {"no_address", R"({"status":"ok","game":{"id":"1"},"selected_provider":"steam"})", false},
    {"reference_catalog", R"({"status":"ok","game":{"id":"1"},"store_url":"https://s","selected_provider":"igdb"})", false},
};

class Stores : public testing::TestWithParam<StoreCase> {};

TEST_P(Stores, HasAStoreOnlyWithAnAddressOutsideTheReferenceCatalog)
{
    EXPECT_EQ(StoreView::fromJson(JsonValue::parse(GetParam().json)).hasStore(), GetParam().hasStore);
}

INSTANTIATE_TEST_SUITE_P(StoreView, Stores, testing::ValuesIn(kStores), CaseName());

// A repeated code replaces the whole earlier entry; labels are not merged. The second "rpg" has
// only a Russian label, so the English one of the first is gone, and English is not replaced by
// another language.
TEST(GameTerms, TakesTheLocaleElseEnglishAndALaterEqualKeyWins)
{
    const GameTerms terms = GameTerms::fromJson(JsonValue::parse(R"({"genres":[
        {"code":"rpg","labels":{"de":"Rollenspiel","en":"RPG"}},{"code":"rpg","labels":{"ru":"РПГ"}}],
        "categories":[{"code":"rpg","labels":{"en":"Co-op RPG"}}]})"));
    EXPECT_EQ(terms.label(u"genre", u"rpg", u"ru"), u"РПГ");
    EXPECT_FALSE(terms.label(u"genre", u"rpg", u"en"));
    // The category has the same code but its own labels; German is missing there, so English is
    // taken.
    EXPECT_EQ(terms.label(u"category", u"rpg", u"de"), u"Co-op RPG");
    EXPECT_THROW(GameTerms::fromJson(JsonValue::parse(R"({"genres":[{"labels":{}}]})")), FormatError);
}

// A lite record is made without an answer from the server, so what it lacks must read as empty:
// the description as empty text, the cover as none.
TEST(GameCore, ALiteRecordHoldsOnlyItsEnglishTitleAndIcon)
{
    const GameCore lite = GameCore::lite("3", "Harbor Lights", QStringLiteral("https://i"));
    EXPECT_EQ(lite.title(u"ru"), u"Harbor Lights");
    EXPECT_EQ(lite.description(u"en"), u"");
    EXPECT_FALSE(lite.coverUrl);
    // A record read from JSON is strict: genres given as a text instead of a list fail it.
    EXPECT_THROW(GameCore::fromJson(JsonValue::parse(R"({"id":"1","genres":"rpg"})")), FormatError);
}

} // namespace

} // namespace tarvolin
