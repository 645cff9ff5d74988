// The catalog's cards: batches of at most 100 ids in input order, ids the server leaves out left
// alone for ten minutes, nothing asked for what is held, the titles by locale, the pause of a
// 429 answer and a closed catalog.
#include "state/games/game_data.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/errors.h"

#include "support/async.h"
#include "support/fake_backend.h"
#include "support/named_cases.h"

#include <QTimeZone>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;

// The titles go in as raw JSON, so callers pass a whole object and can also pass wrongly typed
// values. card("7") gives {"id":"7","titles":{"en":"Game"}}.
QByteArray card(const QByteArray &id, const QByteArray &titles = R"({"en":"Game"})")
{
    return R"({"id":")" + id + R"(","titles":)" + titles + "}";
}

// Time here is the plain field now, which the catalog reads through a function, so assigning to it
// moves the catalog's clock. No test in this fixture waits out a pause.
class Catalog : public testing::Test
{
protected:
    // Gives one text per request, such as "1,2". Full decoding turns escaped commas back, so the
    // ids can be compared and split as written.
    QStringList askedIds() const
    {
        QStringList batches;
        for (const FakeRequest &request : backend.requestsTo("GET", "/api/v1/game-cards"))
            batches.append(QUrlQuery(QString::fromLatin1(request.query)).queryItemValue(QStringLiteral("ids"), QUrl::FullyDecoded));
        return batches;
    }

    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(12, 0), QTimeZone::utc());
    GameData catalog{api, [this] { return now; }};
};

// The 251 entries hold 250 different ids, giving batches of 100, 100 and 50. Were the repeated "7"
// sent again, the last batch would have 51 ids and would not end in 249.
TEST_F(Catalog, AsksInBatchesOfAHundredInInputOrderAndEachIdOnce)
{
    backend.on("GET", "/api/v1/game-cards", FakeReply::json(200, "{\"items\":[" + card("7") + "]}"));
    QStringList ids;
    for (int i = 0; i < 250; ++i)
        ids.append(QString::number(i));
    ids.append(QStringLiteral("7"));
    const QHash<QString, GameCard> found = runTask(catalog.cards(ids));
    const QStringList batches = askedIds();
    ASSERT_EQ(batches.size(), 3);
    EXPECT_EQ(batches[0].split(u',').size(), 100);
    EXPECT_EQ(batches[1].split(u',').size(), 100);
    EXPECT_EQ(batches[2].split(u',').size(), 50);
    EXPECT_TRUE(batches[0].startsWith(u"0,1,2,"));
    EXPECT_TRUE(batches[2].endsWith(u",249"));
    // Every batch is answered with card 7 alone; the ids without a card are absent from the
    // result, not present with empty cards.
    EXPECT_EQ(found.keys(), QStringList{QStringLiteral("7")});
    ASSERT_TRUE(catalog.known("7"));
    EXPECT_FALSE(catalog.known("8"));
}

// The server's silence about "2" is remembered for 600 s. At 599 s neither id is asked for; at 600
// s only "2" is, because "1" is still held.
TEST_F(Catalog, LeavesAnIdTheServerDidNotKnowAloneForTenMinutes)
{
    backend.on("GET", "/api/v1/game-cards", FakeReply::json(200, "{\"items\":[" + card("1") + "]}"));
    runTask(catalog.cards({QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_TRUE(catalog.isMissed("2"));
    EXPECT_FALSE(catalog.isMissed("1"));
    // Held and missed ids cost nothing, nor does an empty list.
    now = now.addSecs(599);
    runTask(catalog.cards({QStringLiteral("1"), QStringLiteral("2")}));
    runTask(catalog.cards({}));
    // Still the first request alone: the repeated call and the empty list sent nothing.
    EXPECT_EQ(askedIds(), QStringList{QStringLiteral("1,2")});
    now = now.addSecs(1);
    EXPECT_FALSE(catalog.isMissed("2"));
    runTask(catalog.cards({QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(askedIds(), (QStringList{QStringLiteral("1,2"), QStringLiteral("2")}));
}

// The first batch, ids 0 to 99, succeeds with card 3 only, so 4 counts as missed. The second, 100
// to 149, fails: 120 got no answer at all, so it must stay free to be asked for again, although
// the whole call throws.
TEST_F(Catalog, AFailedBatchKeepsWhatEarlierOnesBroughtAndMarksNothingMissed)
{
    QStringList ids;
    for (int i = 0; i < 150; ++i)
        ids.append(QString::number(i));
    backend.once("GET", "/api/v1/game-cards", FakeReply::json(200, "{\"items\":[" + card("3") + "]}"));
    backend.once("GET", "/api/v1/game-cards", FakeReply::json(503, R"({"error":"unavailable"})"));
    EXPECT_THROW(runTask(catalog.cards(ids)), ApiError);
    EXPECT_TRUE(catalog.known("3"));
    EXPECT_TRUE(catalog.isMissed("4"));
    EXPECT_FALSE(catalog.isMissed("120"));
}

// The backend would still answer 200, so the error comes from the closed catalog itself.
TEST_F(Catalog, AClosedCatalogHoldsNothingAndFailsItsRequests)
{
    backend.on("GET", "/api/v1/game-cards", FakeReply::json(200, "{\"items\":[" + card("1") + "]}"));
    runTask(catalog.cards({QStringLiteral("1")}));
    catalog.close();
    EXPECT_FALSE(catalog.known("1"));
    EXPECT_THROW(runTask(catalog.cards({QStringLiteral("1")})), std::runtime_error);
}

// The titles are raw JSON for card(), and expected is UTF-16 so that it converts straight to a
// QString.
struct NameCase {
    const char *name;
    const char *titles;
    const char *locale;
    const char16_t *expected;
};

// The fallback follows the order in the answer, not the alphabet: "en" stands before "de" and
// wins. A title of spaces alone counts as none, but a usable one keeps its outer spaces, and the
// number 5 is passed over for the next text.
const NameCase kNames[] = {
    {"own_locale", R"({"en":"Night Raid","ru":"Ночной рейд"})", "ru", u"Ночной рейд"},
    {"first_stored_otherwise", R"({"en":"Night Raid","de":"Nachtangriff"})", "ru", u"Night Raid"},
    {"blank_titles_are_none", R"({"en":"  ","ru":""})", "en", u""},
    {"titles_that_are_not_texts_are_skipped", R"({"en":5,"ru":"Рейд"})", "en", u"Рейд"},
    {"kept_as_sent", R"({"en":" Raid "})", "en", u" Raid "},
};

class Names : public testing::TestWithParam<NameCase> {};

TEST_P(Names, PickTheLocaleElseTheFirstTitle)
{
    const JsonValue json = JsonValue::parse(card("1", GetParam().titles));
    EXPECT_EQ(GameCard::fromJson(json).name(QString::fromLatin1(GetParam().locale)), QString::fromUtf16(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(GameCard, Names, testing::ValuesIn(kNames), CaseName());

// Cards are lenient about titles but not about these two: a missing id or a number for the icon's
// address fails the card.
TEST(GameCard, AnAnswerWithoutAnIdOrWithAWronglyTypedAddressFails)
{
    EXPECT_THROW(GameCard::fromJson(JsonValue::parse(R"({"titles":{}})")), FormatError);
    EXPECT_THROW(GameCard::fromJson(JsonValue::parse(R"({"id":"1","icon_url":3})")), FormatError);
}

// The default of 5 s applies only when nothing was asked for. A 0 is a real request and is raised
// to 1, 300 is cut to 60, and 12 lies within the range and stays.
TEST(GameData, PausesForWhatA429AsksWithin1To60Seconds)
{
    EXPECT_EQ(GameData::pauseFor(std::nullopt), 5s);
    EXPECT_EQ(GameData::pauseFor(0), 1s);
    EXPECT_EQ(GameData::pauseFor(300), 60s);
    EXPECT_EQ(GameData::pauseFor(12), 12s);
}

}  // namespace

} // namespace tarvolin
