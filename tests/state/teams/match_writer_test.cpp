// The idempotent writer: a repeat of a write whose outcome is unknown carries the same key, a
// definite outcome or a short time ends that, and the key is time and a secure random number.
#include "state/teams/match_writer.h"

#include "api/api_error.h"
#include "api/errors.h"

#include "support/async.h"
#include "support/fake_backend.h"
#include "support/named_cases.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Runs a MatchWriter against a fake server and judges it by the Idempotency-Key headers that
// arrive there. The fixture hands the writer a clock that reads `now` and a sync callback that
// counts its calls, so a test moves time by hand and sees when a sync was asked for. Two writes to
// the same path are then compared: equal keys mean the second went out as a repeat, different keys
// mean it was a new write.
constexpr const char *kPath = "/api/v1/partners";

OrderedJsonObject action(const QString &name)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("action"), name);
    return body;
}

struct Outcome
{
    const char *name;
    FakeReply first;
    bool sameKey;   // the repeat carries the first key
    int syncs;      // refusals that sync the teams first
};

class WriterFixture
{
protected:
    QCoro::Task<> synced()
    {
        ++syncs;
        co_return;
    }

    // The index counts the POSTs to the path in order of arrival; a request without the header
    // reads as an empty key.
    QByteArray keyOf(qsizetype request) const
    {
        return backend.requestsTo("POST", kPath)[request].header("Idempotency-Key").value_or("");
    }

    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    // Declared before the writer, as is `syncs`, so what the writer's lambdas use outlives it.
    QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(12, 0), QTimeZone::utc());
    int syncs = 0;
    MatchWriter writer{api, [this] { return now; }, [this] { return synced(); }};
};

class WriterOutcomes : public WriterFixture, public testing::TestWithParam<Outcome>
{
};

TEST_P(WriterOutcomes, DecideWhetherARepeatKeepsTheKey)
{
    // One-time replies are used up in order: the row's outcome answers the first write, the plain
    // success the repeat.
    backend.once("POST", kPath, GetParam().first);
    backend.once("POST", kPath, FakeReply::json(200, "{}"));
    try {
        // Some rows make this write throw and others do not; the exception is dropped so that the
        // repeat is reached either way.
        runTask(writer.write(QStringLiteral("/partners"), action("like")));
    } catch (const std::exception &) {
    }
    runTask(writer.write(QStringLiteral("/partners"), action("like")));
    EXPECT_EQ(keyOf(0) == keyOf(1), GetParam().sameKey);
    EXPECT_EQ(syncs, GetParam().syncs);
    // The repeat got a definite success, so no key may be held any more, whatever the first
    // outcome was.
    EXPECT_EQ(writer.pending(), 0);
}

// A 200 with a body that is no object counts as unknown, like the 503, while any of the refusals
// below 500 listed here ends the key.
const Outcome kOutcomes[] = {
    {"ServerFailureKeeps", FakeReply::json(503, R"({"error":"unavailable"})"), true, 0},
    {"NotAnObjectKeeps", FakeReply::json(200, "[]"), true, 0},
    {"RefusalEnds", FakeReply::json(400, R"({"error":"bad"})"), false, 0},
    {"SuccessEnds", FakeReply::json(200, "{}"), false, 0},
    {"ConflictSyncsFirst", FakeReply::json(409, R"({"error":"stale"})"), false, 1},
    {"GoneSyncsFirst", FakeReply::json(404, R"({"error":"gone"})"), false, 1},
};

INSTANTIATE_TEST_SUITE_P(MatchWriter, WriterOutcomes, testing::ValuesIn(kOutcomes), CaseName());

class Writer : public WriterFixture, public testing::Test
{
};

TEST_F(Writer, MakesKeysOfTimeAndASecureRandomNumber)
{
    const QRegularExpression form(QStringLiteral("^(\\d+)-(\\d+)$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString key = writer.freshKey();
        const auto parts = form.match(key);
        ASSERT_TRUE(parts.hasMatch()) << key.toStdString();
        // The clock stands still at noon, so each key starts with the same microseconds,
        // 1777636800000000, and the second part alone tells the keys apart.
        EXPECT_EQ(parts.captured(1).toLongLong(), now.toMSecsSinceEpoch() * 1000);
        EXPECT_LT(parts.captured(2).toLongLong(), 1LL << 30);
        seen.insert(parts.captured(2));
    }
    // Among 2^30 values, 50 draws hardly ever collide; the margin keeps a rare repeat from failing
    // the test.
    EXPECT_GT(seen.size(), 45);
}

TEST_F(Writer, ForgetsAnUnknownOutcomeAfterAWhileOrASuccessOnThePath)
{
    backend.on("POST", kPath, FakeReply::json(503, R"({"error":"unavailable"})"));
    EXPECT_THROW(runTask(writer.write(QStringLiteral("/partners"), action("like"))), ApiError);
    // Moves exactly to the limit, which shows that a key as old as kKeyKept is already given up.
    now = now.addSecs(MatchWriter::kKeyKept.count());
    EXPECT_THROW(runTask(writer.write(QStringLiteral("/partners"), action("like"))), ApiError);
    EXPECT_NE(keyOf(0), keyOf(1));

    // Like whose outcome is unknown, unlike that went through, like again: a new write.
    backend.on("POST", kPath, FakeReply::json(200, "{}"));
    // This is request 2 and the next one request 3. Time has not moved since request 1 failed, so
    // the success in between is what ends its key.
    runTask(writer.write(QStringLiteral("/partners"), action("unlike")));
    runTask(writer.write(QStringLiteral("/partners"), action("like")));
    EXPECT_NE(keyOf(3), keyOf(1));
    EXPECT_EQ(writer.pending(), 0);
}

} // namespace

} // namespace tarvolin
