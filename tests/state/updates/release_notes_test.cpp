/*
 * Checks how changes.json is read and how the loader keeps the result. The parsing tests hand
 * small JSON documents to Changes::parse and look at order, platform filtering, language fallback
 * and the FormatError that one bad entry causes for the whole document. The ChangesLoad tests run
 * load against a fake backend: a success serves later callers, callers waiting together share a
 * request, and a failure is not kept, so the next call asks again.
 */
#include "state/updates/release_notes.h"

#include "api/errors.h"
#include "support/async.h"
#include "support/fake_backend.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using Platforms = QList<NotePlatform>;

// Takes the inside of the array, so a caller can pass several releases joined by commas, or a bare
// 7 for an entry that is no object.
QByteArray document(const QByteArray &releases)
{
    return R"({"releases":[)" + releases + "]}";
}

QStringList textsOf(const QList<Change> &changes)
{
    QStringList texts;
    for (const Change &change : changes)
        texts.append(change.text);
    return texts;
}

// Callers write only the object of one language. The wrapper holds exactly one release with one
// language, which is why both first() calls find something.
Notes notesOf(const QByteArray &notes)
{
    const QByteArray release = R"({"version":"0.3.3","date":"2026-12-01T10:00:00Z","en":)" + notes + "}";
    return Changes::parse(document(release)).first().languages.first().second;
}

TEST(ReleaseNotes, ReadsReleasesLanguagesAndChangesInDocumentOrder)
{
    const QList<VersionNotes> list = Changes::parse(document(R"(
        {"version":"0.3.3","date":"2026-12-01T10:00:00Z","channel":"stable","ru":{"title":"Звук"},
         "en":{"title":"Sound","new":["Noise gate",{"text":"Rooms","on":["android","web"]}],"fixed":["Echo"]}},
        {"version":"0.3.2","date":"2026-11-02","en":{"title":"Older"}})"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].version, "0.3.3");
    EXPECT_EQ(list[0].date, QDateTime(QDate(2026, 12, 1), QTime(10, 0), QTimeZone::utc()));
    ASSERT_EQ(list[0].languages.size(), 2);   // "channel" is no language
    EXPECT_EQ(list[0].languages[0].first, "ru");
    const Notes &en = list[0].languages[1].second;
    EXPECT_EQ(en.title, "Sound");
    // top() joins the sections into one list: two changes from new, then one from fixed.
    EXPECT_EQ(textsOf(en.top()), (QStringList{"Noise gate", "Rooms", "Echo"}));
    EXPECT_EQ(en.added[1].platforms, (Platforms{NotePlatform::Android, NotePlatform::Web}));
    EXPECT_TRUE(en.better.isEmpty());
    // A title alone does not count as content.
    EXPECT_TRUE(list[1].languages[0].second.isEmpty());
}

struct Malformed
{
    const char *name;
    QByteArray text;
    const char *message;   // part of the error's message
};

void PrintTo(const Malformed &row, std::ostream *out)
{
    *out << row.name;
}

class ReleaseNotesMalformed : public testing::TestWithParam<Malformed> {};

TEST_P(ReleaseNotesMalformed, FailTheWholeRead)
{
    // FAIL() returns from the test at once. An exception of another type is not caught here and
    // fails the test through GoogleTest.
    try {
        Changes::parse(GetParam().text);
        FAIL() << "read";
    } catch (const FormatError &error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

// Where a change has the wrong type, the message must quote the value as JSON, so 5 and ["x"] can
// be found in the document.
const Malformed kMalformed[] = {
    {"not_json", "{\"releases\":", ""},
    {"not_an_object", "[]", "not an object"},
    {"no_releases", "{}", "releases"},
    {"release_not_object", document("7"), "release"},
    {"no_version", document(R"({"date":"2026-12-01"})"), "version"},
    {"bad_date", document(R"({"version":"1","date":"yesterday"})"), "date"},
    {"no_title", document(R"({"version":"1","date":"2026-12-01","en":{}})"), "title"},
    {"number_change", document(R"({"version":"1","date":"2026-12-01","en":{"title":"t","new":[5]}})"),
     "a change: 5"},
    {"list_change", document(R"({"version":"1","date":"2026-12-01","en":{"title":"t","fixed":[["x"]]}})"),
     "a change: [\"x\"]"},
};

INSTANTIATE_TEST_SUITE_P(Documents, ReleaseNotesMalformed, testing::ValuesIn(kMalformed),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(ReleaseNotes, KeepsOtherPlatformsApartGroupedByTheirSet)
{
    const Notes notes = notesOf(R"({"title":"T",
        "new":["all",{"text":"phone","on":["android"]},{"text":"both","on":["windows","web"]}],
        "better":[{"text":"web and phone","on":["web","android"]},{"text":"nowhere known","on":["tv"]}],
        "fixed":[{"text":"phone and web","on":["android","web"]},{"text":"phone fix","on":["android"]}]})");

    // Kept for Windows are a change without "on", one that names windows among others, and one
    // whose only name is unknown: "tv" is dropped, and what is left restricts nothing.
    EXPECT_EQ(textsOf(notes.forPlatform().top()), (QStringList{"all", "both", "nowhere known"}));
    EXPECT_EQ(notes.forPlatform().title, "T");

    // Four changes are not for Windows and fall into two groups: {android} with "phone" and "phone
    // fix", then {web, android} with "web and phone" and "phone and web". Groups stand in the
    // order they were first met, and inside a group each change keeps its section.
    const auto groups = notes.otherPlatforms();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].first, Platforms{NotePlatform::Android});
    EXPECT_EQ(textsOf(groups[0].second.added), QStringList{"phone"});
    EXPECT_EQ(textsOf(groups[0].second.fixed), QStringList{"phone fix"});
    // "1,2" whichever order the names come in; the set is that of the first change met.
    EXPECT_EQ(groups[1].first, (Platforms{NotePlatform::Web, NotePlatform::Android}));
    EXPECT_TRUE(groups[1].second.added.isEmpty());
    EXPECT_EQ(textsOf(groups[1].second.better), QStringList{"web and phone"});
    EXPECT_EQ(textsOf(groups[1].second.fixed), QStringList{"phone and web"});
    EXPECT_EQ(groups[1].second.title, "T");
}

TEST(ReleaseNotes, PicksTheLanguageThenEnglishThenTheFirst)
{
    const auto release = [](const QByteArray &languages) {
        return Changes::parse(document(R"({"version":"1","date":"2026-12-01",)" + languages + "}")).first();
    };
    // English wins over position: asked for "de", the release with both gives "en" although "ru"
    // comes first. The first language is used only when English is missing too.
    const VersionNotes russianOnly = release(R"("ru":{"title":"ру"})");
    EXPECT_EQ(russianOnly.inLanguage("en").title, "ру");
    const VersionNotes both = release(R"("ru":{"title":"ру"},"en":{"title":"en"})");
    EXPECT_EQ(both.inLanguage("de").title, "en");
    EXPECT_EQ(both.inLanguage("ru").title, "ру");
    // A number is no language, so there is nothing to fall back on. The expression holds both
    // calls, so either the parse or the lookup may throw.
    EXPECT_THROW(release(R"("x":1)").inLanguage("en"), std::exception);
}

class ChangesLoad : public testing::Test
{
protected:
    // Members are destroyed in reverse order, so the loader goes before the backend it asks.
    FakeBackend backend;
    Changes changes;
    const QByteArray kDocument = document(R"({"version":"0.3.3","date":"2026-12-01","en":{"title":"T"}})");
};

TEST_F(ChangesLoad, FetchesOnceFromTheRootOfTheHost)
{
    backend.on("GET", "/changes.json", FakeReply::json(200, kDocument));
    QUrl base = backend.baseUrl();
    base.setPath("/some/api/v1");
    // The path /some/api/v1 must be dropped for the request to reach /changes.json. The second
    // call could not succeed by going out, so its answer has to be the kept one.
    EXPECT_EQ(runTask(changes.load(base)).size(), 1);
    EXPECT_EQ(runTask(changes.load(FakeBackend::unreachableUrl())).size(), 1);   // whatever base
    EXPECT_EQ(backend.requestsTo("GET", "/changes.json").size(), 1);
}

TEST_F(ChangesLoad, CallersWaitingTogetherShareOneRequest)
{
    // Both calls are made before either is awaited, and the answer is held back for 50 ms, so the
    // second finds no finished result to use.
    backend.on("GET", "/changes.json", FakeReply::json(200, kDocument).delayed(std::chrono::milliseconds(50)));
    auto first = changes.load(backend.baseUrl());
    auto second = changes.load(backend.baseUrl());
    EXPECT_EQ(runTask(std::move(first)).size(), 1);
    EXPECT_EQ(runTask(std::move(second)).size(), 1);
    EXPECT_EQ(backend.requestsTo("GET", "/changes.json").size(), 1);
}

TEST_F(ChangesLoad, AFailedFetchIsForgottenAndTriedAgain)
{
    // The two single replies are used up in order before the standing one: a 404, then JSON that
    // breaks off, then a good document. The fourth call is served from the kept result, hence
    // three requests.
    backend.once("GET", "/changes.json", FakeReply::json(404, R"({"error":"not_found"})"));
    backend.once("GET", "/changes.json", FakeReply::raw(200, "{\"releases\":"));
    backend.on("GET", "/changes.json", FakeReply::json(200, kDocument));
    try {
        runTask(changes.load(backend.baseUrl()));
        FAIL() << "loaded";
    } catch (const TransportError &error) {
        EXPECT_NE(std::string(error.what()).find("status 404"), std::string::npos) << error.what();
    }
    EXPECT_THROW(runTask(changes.load(backend.baseUrl())), FormatError);
    EXPECT_EQ(runTask(changes.load(backend.baseUrl())).size(), 1);
    EXPECT_EQ(runTask(changes.load(backend.baseUrl())).size(), 1);
    EXPECT_EQ(backend.requestsTo("GET", "/changes.json").size(), 3);
}

// A waiter may outlive the loader (a page asked, then the program let it go): its failure still
// reaches it, and nothing of the gone loader is touched.
TEST_F(ChangesLoad, AFailureReachesAWaiterThatOutlivedItsLoader)
{
    backend.on("GET", "/changes.json",
               FakeReply::json(500, R"({"error":"internal"})").delayed(std::chrono::milliseconds(50)));
    auto gone = std::make_unique<Changes>();
    // The answer is held back for 50 ms, so the loader is already gone when the failure comes in.
    auto waiting = gone->load(backend.baseUrl());
    gone.reset();
    EXPECT_THROW(runTask(std::move(waiting)), TransportError);
}

TEST_F(ChangesLoad, ReadsTheBodyAsUtf8WhateverTheCharset)
{
    // Each of the four Cyrillic letters takes two bytes in UTF-8. Read as Latin-1, the title would
    // be eight wrong characters and the comparison would fail.
    const QByteArray russian = document(R"({"version":"1","date":"2026-12-01","ru":{"title":"Звук"}})");
    backend.on("GET", "/changes.json", FakeReply::raw(200, russian, "application/json; charset=latin1"));
    EXPECT_EQ(runTask(changes.load(backend.baseUrl())).first().languages.first().second.title, "Звук");
}

} // namespace

} // namespace tarvolin
