// The saved messages page: the saved-at phrase by calendar days, what each row says from what
// the store knows, opening and removing, and the limit of 100.
#include "ui/saved/saved_page.h"
#include "ui/saved/saved_row_look.h"

#include "l10n/l10n.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/workspace_fixture.h"
#include "support/named_cases.h"

#include <QTimeZone>

namespace tarvolin {

namespace {

const L10n &english()
{
    return lookupL10n(QLocale("en"));
}

// A time in March 2026 in the zone of the machine. The phrases print local hours, so the expected
// texts hold in whatever zone the tests run.
QDateTime local(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone::systemTimeZone());
}

struct PhraseCase
{
    const char *name;
    QDateTime at;
    const char16_t *english;
    const char16_t *russian;
};

// The rows are read against 10 March, 00:30, and the calendar date decides the form. 09:05 on the
// 10th is "today" although the clock has not reached it, and a date outside today and yesterday,
// past or future, is written as a day and month without the hour.
const PhraseCase kPhrases[] = {
    {"earlier_today", local(10, 9, 5), u"saved today at 09:05", u"сохранено сегодня в 09:05"},
    // Ten to midnight yesterday is yesterday, though less than an hour has passed.
    {"ten_to_midnight_yesterday", local(9, 23, 50), u"saved yesterday at 23:50", u"сохранено вчера в 23:50"},
    {"two_days_ago_names_the_day", local(8, 12, 0), u"saved March 8", u"сохранено 8 марта"},
    {"a_date_after_today", local(12, 12, 0), u"saved March 12", u"сохранено 12 марта"},
};

class SavedPhrases : public testing::TestWithParam<PhraseCase> {};

TEST_P(SavedPhrases, CountCalendarDays)
{
    const PhraseCase &row = GetParam();
    // Half past midnight puts the change of day close behind: 23:50 was 40 minutes ago and must
    // still read "yesterday", which a phrase built on elapsed hours would get wrong.
    const QDateTime now = local(10, 0, 30);
    EXPECT_EQ(savedAtPhrase(english(), row.at, now), QString::fromUtf16(row.english));
    EXPECT_EQ(savedAtPhrase(lookupL10n(QLocale("ru")), row.at, now), QString::fromUtf16(row.russian));
}

INSTANTIATE_TEST_SUITE_P(Saved, SavedPhrases, testing::ValuesIn(kPhrases), CaseName());

class SavedFixture : public WorkspaceFixture
{
protected:
    // Saves for account 1, the account whose bookmarks the page shows. The assertion makes a
    // refused save fail here rather than later as a missing row.
    void save(const char *channel, const char *message)
    {
        ASSERT_TRUE(preferences.toggleSaved("1", channel, message));
    }
    // A bookmark that is never stored in the preferences; savedRowLook takes it as a plain value.
    // It is stamped with the current time, hence the "saved today at" in the expected details.
    Saved savedFor(const char *channel, const char *message) const
    {
        return Saved{channel, message, QDateTime::currentDateTime()};
    }
};

struct LookCase
{
    const char *name;
    const char *channel;
    bool loaded;   // the channel's messages are loaded and hold the message
    const char *icon;
    const char *title;
    // Only the start is compared, since the phrase ends in the hour and minute of the test run.
    const char *detailStart;
    bool available;
};

// The author is named only where the message itself is loaded; otherwise the title falls back to
// the channel. A conversation has no server in front of its phrase, and a channel unknown to the
// store makes the row unavailable whatever the bookmark says.
const LookCase kLooks[] = {
    {"text_channel_with_the_author", "101", true, "hash", "A's message in #c101", "Server 10 · saved today at ", true},
    {"text_channel_not_loaded", "102", false, "hash", "A message in #c102", "Server 10 · saved today at ", true},
    {"voice_channel", "103", false, "volume", "A message in c103", "Server 10 · saved today at ", true},
    {"a_conversation", "300", false, "chat", "A message in «Two»", "saved today at ", true},
    {"a_deleted_channel", "999", false, "lock", "Unavailable", "The channel is gone or closed · saved today at ", false},
};

class SavedLooks : public SavedFixture, public testing::WithParamInterface<LookCase> {};

TEST_P(SavedLooks, SayWhatTheStoreKnows)
{
    const LookCase &row = GetParam();
    scriptLoads();
    // This answer and the wait below are both written for channel 101, so a row with `loaded` set
    // has to use that channel.
    if (row.loaded)
        backend.on("GET", "/api/v1/channels/101/messages", FakeReply::json(200, "[" + messageJson("500") + "]"));
    dispatch("READY", readyJson());
    store->place().openGuild("10");
    if (row.loaded) {
        ASSERT_TRUE(waitUntil([&] { return !store->messages().messagesIn("101").isEmpty(); }));
    }
    const SavedRowLook look = savedRowLook(english(), *store, savedFor(row.channel, "500"), QDateTime::currentDateTime());
    EXPECT_EQ(look.icon, row.icon);
    EXPECT_EQ(look.title, QString::fromUtf8(row.title));
    EXPECT_TRUE(look.detail.startsWith(QString::fromUtf8(row.detailStart))) << look.detail.toStdString();
    // startsWith accepts whatever follows, so this count is what catches a phrase that was added
    // twice.
    EXPECT_EQ(look.detail.count(QStringLiteral("saved")), 1);
    EXPECT_EQ(look.available, row.available);
}

INSTANTIATE_TEST_SUITE_P(Saved, SavedLooks, testing::ValuesIn(kLooks), CaseName());

TEST_F(SavedFixture, TheEmptyPageCountsNoneOfAHundred)
{
    ready();
    SavedPage page(*store);
    EXPECT_EQ(page.countLine(), "On this device only · 0 of 100");
    EXPECT_TRUE(page.showsEmptyState());
}

TEST_F(SavedFixture, OpeningGoesToTheMessageAndRemovingTheLastEmptiesThePage)
{
    ready();
    save("999", "7");
    save("102", "8");
    int opened = 0;
    // The callback runs when a row has really been opened, so the counter stays at 0 for the
    // unavailable one.
    SavedPage page(*store, [&] { ++opened; });
    ASSERT_EQ(page.rows().size(), 2);   // newest first: 102, then the deleted channel
    page.open(1);
    EXPECT_EQ(opened, 0);   // an unavailable row does not open
    page.open(0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(store->place().channelId().value_or(""), "102");
    ASSERT_TRUE(store->place().jumpTarget().has_value());
    EXPECT_EQ(store->place().jumpTarget()->messageId, "8");
    // Removed from the end: taking row 0 first would move the other one up to 0 and leave no row
    // 1.
    page.remove(1);
    page.remove(0);
    EXPECT_TRUE(page.showsEmptyState());
    // The page must write its removals through to the preferences, not merely drop the rows it
    // shows.
    EXPECT_TRUE(preferences.saved("1").isEmpty());
}

TEST_F(SavedFixture, AHundredIsTheLimitUntilOneIsRemoved)
{
    ready();
    // Fills the list with ids 1000 to 1099. The id 5000 tried next lies outside that range, so it
    // is a new bookmark and not a toggle of one already saved.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(preferences.toggleSaved("1", "101", QString::number(1000 + i)));
    EXPECT_FALSE(preferences.toggleSaved("1", "101", "5000"));
    EXPECT_EQ(preferences.saved("1").size(), 100);
    SavedPage page(*store);
    EXPECT_EQ(page.countLine(), "On this device only · 100 of 100");
    // Removing through the page brings the stored count to 99, which makes room for the bookmark
    // refused above.
    page.remove(0);
    EXPECT_TRUE(preferences.toggleSaved("1", "101", "5000"));
    // Bookmarks belong to their account.
    EXPECT_TRUE(preferences.saved("2").isEmpty());
}

} // namespace

} // namespace tarvolin
