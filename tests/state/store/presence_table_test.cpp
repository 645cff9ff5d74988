/*
 * Checks the table that keeps one presence for each account, filled either from full records or
 * from views read out of JSON, and asked by account id. The tests insert presences, then read them
 * back through find, statusOf and forEach. They cover ids that look alike, the replacing of a
 * whole record, growth to thousands of accounts, and optional fields that come and go.
 */
#include "state/store/presence_table.h"

#include "api/json_value.h"
#include "api/models/model_reading.h"

#include "support/lookalike_ids.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>


using namespace tarvolin;

namespace {

Presence presenceOf(const char *accountId, PresenceStatus status, bool mobile = false)
{
    return Presence{.accountId = QString::fromUtf8(accountId), .status = status, .mobile = mobile};
}

// Ids held as numbers and ids held as texts must never be taken for one another.
class PresenceIds : public testing::TestWithParam<LookalikeId> {};

// Each pair is two ids that are easily confused. Both must get a record of their own and be
// returned with exactly the text they came in with.
TEST_P(PresenceIds, KeepEachAccountApart)
{
    const LookalikeId &c = GetParam();
    // The first id goes in once as a view and once as a full record, since the two inserts must
    // treat it alike.
    for (const bool asText : {false, true}) {
        PresenceTable table;
        if (asText)
            table.insert(presenceOf(c.id, PresenceStatus::Busy));
        else
            table.insert(PresenceView{.accountId = c.id, .status = PresenceStatus::Busy});
        table.insert(presenceOf(c.lookalike, PresenceStatus::Idle));
        ASSERT_EQ(table.size(), 2);
        const std::optional<Presence> found = table.find(QString::fromUtf8(c.id));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->accountId, QString::fromUtf8(c.id));
        EXPECT_EQ(found->status, PresenceStatus::Busy);
        EXPECT_EQ(table.statusOf(QString::fromUtf8(c.lookalike)), PresenceStatus::Idle);

        QList<QString> ids;
        table.forEach([&ids](const Presence &presence) { ids.append(presence.accountId); });
        // Both lists are sorted because the test does not rely on the order in which forEach
        // visits accounts.
        ids.sort();
        QList<QString> expected{QString::fromUtf8(c.id), QString::fromUtf8(c.lookalike)};
        expected.sort();
        EXPECT_EQ(ids, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(PresenceTable, PresenceIds, testing::ValuesIn(kLookalikeIds), CaseName());

// Mobile is given only for an account that is online and on a mobile device; an idle one stays
// idle. An account not in the table reads as offline, while find gives nothing for it.
TEST(PresenceTable, StatusOfTellsMobileAndUnknown)
{
    PresenceTable table;
    table.insert(presenceOf("1", PresenceStatus::Online, true));
    table.insert(presenceOf("2", PresenceStatus::Idle, true));
    table.insert(presenceOf("3", PresenceStatus::Online));
    EXPECT_EQ(table.statusOf("1"), PresenceStatus::Mobile);
    EXPECT_EQ(table.statusOf("2"), PresenceStatus::Idle);
    EXPECT_EQ(table.statusOf("3"), PresenceStatus::Online);
    EXPECT_EQ(table.statusOf("4"), PresenceStatus::Offline);
    EXPECT_FALSE(table.find("4"));
    // The record keeps the wire status: Mobile is only ever derived.
    EXPECT_EQ(table.find("1")->status, PresenceStatus::Online);
    EXPECT_TRUE(table.find("1")->mobile);
}

// A second insert replaces the record rather than merging into it, so the activity and custom
// status that it leaves out must be gone afterwards.
TEST(PresenceTable, TheLastOfAnAccountCounts)
{
    PresenceTable table;
    Presence first = presenceOf("5", PresenceStatus::Busy);
    first.activity = QStringLiteral("Chess");
    first.customStatus = QStringLiteral("away");
    table.insert(first);
    table.insert(presenceOf("5", PresenceStatus::Idle));
    ASSERT_EQ(table.size(), 1);
    const Presence found = *table.find("5");
    EXPECT_EQ(found.status, PresenceStatus::Idle);
    EXPECT_FALSE(found.activity);
    EXPECT_FALSE(found.customStatus);
    EXPECT_FALSE(found.rare);
}

TEST(PresenceTable, FindsEveryAccountAsItGrows)
{
    // Ids close together and ids far apart, past several growths of the table and its index.
    PresenceTable table;
    // Odd i gives 8, 10 and so on up to 3006; even i gives 3, then 2000000017 and further steps of
    // about two billion. The two series never meet, so there are 3000 different ids. The
    // multiplication needs the LL suffix, as it goes far beyond 32 bits.
    const auto idOf = [](int i) { return QString::number(i % 2 ? 7 + i : 1'000'000'007LL * i + 3); };
    constexpr int kAccounts = 3000;
    for (int i = 0; i < kAccounts; ++i) {
        Presence presence = presenceOf("", i % 3 ? PresenceStatus::Online : PresenceStatus::Idle);
        presence.accountId = idOf(i);
        table.insert(presence);
    }
    // Updates every account with an even index in place, which must not add rows: the size checked
    // below is still 3000.
    for (int i = 0; i < kAccounts; i += 2) {
        Presence presence = presenceOf("", PresenceStatus::Busy);
        presence.accountId = idOf(i);
        table.insert(presence);
    }
    ASSERT_EQ(table.size(), kAccounts);
    for (int i = 0; i < kAccounts; ++i) {
        // For example, account 4 was overwritten and is Busy, 5 keeps Online, and 3 keeps Idle
        // because it divides by three.
        const PresenceStatus expected = i % 2 == 0 ? PresenceStatus::Busy
                                        : i % 3    ? PresenceStatus::Online
                                                   : PresenceStatus::Idle;
        ASSERT_EQ(table.statusOf(idOf(i)), expected) << i;
    }
    int seen = 0;
    table.forEach([&seen](const Presence &) { ++seen; });
    EXPECT_EQ(seen, kAccounts);
    // "6" falls in the gap between 3 and 8, so it was never inserted, though ids near it were.
    EXPECT_EQ(table.statusOf(QStringLiteral("6")), PresenceStatus::Offline);
}

TEST(PresenceTable, AStatusLineComesAndGoes)
{
    PresenceTable table;
    Presence presence = presenceOf("12", PresenceStatus::Online);
    // The line is set, cleared and set again on the same account, so each insert has to undo or
    // redo what the one before it stored.
    const std::optional<QString> lines[] = {QStringLiteral("raid"), std::nullopt, QStringLiteral("back")};
    for (const std::optional<QString> &line : lines) {
        presence.customStatus = line;
        table.insert(presence);
        // A neighbour without a status line goes in on every round, to show that it never picks up
        // the line of account 12.
        table.insert(presenceOf("13", PresenceStatus::Idle));
        EXPECT_EQ(table.find("12")->customStatus, line);
        EXPECT_FALSE(table.find("13")->customStatus);
    }
}

TEST(PresenceTable, GivesBackEveryFieldRead)
{
    // Account 8 carries all the optional parts, 9 only an activity and the mobile flag, and 10 a
    // different activity.
    const JsonValue d = JsonValue::parse(R"([
        {"account_id":"8","status":"busy","activity":"Chess","activity_since":"2026-01-01T10:00:00Z",
         "game_id":"77","custom_status":{"emoji":"🎮","text":"raid"},
         "stream":{"login":"bob","title":"Finals","started_at":"2026-01-01T09:00:00Z"}},
        {"account_id":"9","status":"online","activity":"Chess","mobile":true},
        {"account_id":"10","status":"idle","activity":"Go"}])");
    PresenceTable table;
    for (const JsonValue &item : d.items()) {
        table.insert(PresenceView::fromJson(item));
    }
    const Presence eight = *table.find("8");
    EXPECT_EQ(eight.status, PresenceStatus::Busy);
    EXPECT_EQ(eight.activity, u"Chess");
    // The emoji and the text arrive as separate fields and are joined with a space.
    EXPECT_EQ(eight.customStatus, QStringLiteral(u"🎮 raid"));
    ASSERT_TRUE(eight.extras().activitySince);
    // isoTime writes milliseconds, so the time comes back with .000 although the input had none.
    EXPECT_EQ(model::isoTime(*eight.extras().activitySince), u"2026-01-01T10:00:00.000Z");
    EXPECT_EQ(eight.extras().gameId, u"77");
    ASSERT_TRUE(eight.extras().stream);
    EXPECT_EQ(eight.extras().stream->title, u"Finals");

    const Presence nine = *table.find("9");
    EXPECT_EQ(nine.activity, u"Chess");
    EXPECT_TRUE(nine.mobile);
    EXPECT_FALSE(nine.customStatus);
    EXPECT_FALSE(nine.rare);
    // One activity named by many people is held once.
    EXPECT_TRUE(eight.activity->isSharedWith(*nine.activity));
    EXPECT_EQ(table.find("10")->activity, u"Go");
}

} // namespace
