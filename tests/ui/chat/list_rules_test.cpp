// The rules that decorate the message list: grouping and day lines by local calendar days in
// several time zones and across daylight-saving changes, and where the "New" line goes.
#include "ui/chat/list_rules.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

Message at(const char *id, const char *author, const char *utc, bool reply = false, bool call = false)
{
    Message message;
    message.id = QString::fromLatin1(id);
    message.authorId = QString::fromLatin1(author);
    message.createdAt = QDateTime::fromString(QString::fromLatin1(utc), Qt::ISODate);
    if (reply)
        message.editExtras().replyTo = QStringLiteral("1");
    if (call)
        message.editExtras().call = true;
    return message;
}

MessageList held(const QList<Message> &messages)
{
    MessageList list(QStringLiteral("101"));
    list.assign(messages);
    return list;
}

struct PairCase {
    const char *name;
    const char *zone;
    Message previous;
    Message message;
    bool newDay;
    bool grouped;
};

const PairCase kPairs[] = {
    {"four_fifty_nine_apart", "UTC", at("1", "a", "2026-05-01T10:00:00Z"), at("2", "a", "2026-05-01T10:04:59Z"), false, true},
    {"five_minutes_apart", "UTC", at("1", "a", "2026-05-01T10:00:00Z"), at("2", "a", "2026-05-01T10:05:00Z"), false, false},
    {"dated_before_its_predecessor", "UTC", at("1", "a", "2026-05-01T10:00:00Z"), at("2", "a", "2026-05-01T09:58:00Z"), false, true},
    {"another_author", "UTC", at("1", "a", "2026-05-01T10:00:00Z"), at("2", "b", "2026-05-01T10:01:00Z"), false, false},
    {"a_reply", "UTC", at("1", "a", "2026-05-01T10:00:00Z"), at("2", "a", "2026-05-01T10:01:00Z", true), false, false},
    {"after_a_call_record", "UTC", at("1", "a", "2026-05-01T10:00:00Z", false, true), at("2", "a", "2026-05-01T10:01:00Z"), false, false},
    {"a_call_record", "UTC", at("1", "a", "2026-05-01T10:00:00Z"), at("2", "a", "2026-05-01T10:01:00Z", false, true), false, false},
    // 23:58 and 00:01 in Moscow are one minute apart but on two days.
    {"across_local_midnight", "Europe/Moscow", at("1", "a", "2026-05-01T20:58:00Z"), at("2", "a", "2026-05-01T21:01:00Z"), true, false},
    // The same instants are one afternoon in New York.
    {"same_instants_one_day_elsewhere", "America/New_York", at("1", "a", "2026-05-01T20:58:00Z"), at("2", "a", "2026-05-01T21:01:00Z"), false, true},
    // Clocks in Berlin go forward at 01:00 UTC on 29 March: 00:30 and 23:30 UTC are one local day.
    {"spring_forward_day", "Europe/Berlin", at("1", "a", "2026-03-28T23:30:00Z"), at("2", "b", "2026-03-29T21:30:00Z"), false, false},
    // In autumn 22:30 UTC on 25 October is 23:30 local; 23:30 UTC is 00:30 on the 26th.
    {"fall_back_midnight", "Europe/Berlin", at("1", "a", "2026-10-25T22:29:00Z"), at("2", "a", "2026-10-25T23:02:00Z"), true, false},
};

class Pairs : public testing::TestWithParam<PairCase> {};

TEST_P(Pairs, StartDaysAndGroupsByLocalCalendarDays)
{
    const PairCase &c = GetParam();
    const QTimeZone zone(QByteArray(c.zone));
    ASSERT_TRUE(zone.isValid());
    const MessageList list = held({c.previous, c.message});
    const HeldMessage previous = list[0];
    EXPECT_EQ(list_rules::isNewDay(&previous, list[1], zone), c.newDay);
    EXPECT_EQ(list_rules::isGrouped(&previous, list[1], zone), c.grouped);
}

INSTANTIATE_TEST_SUITE_P(ListRules, Pairs, testing::ValuesIn(kPairs), CaseName());

TEST(ListRules, TheOldestLoadedMessageHasADayLineOnlyOnceNoOlderPageRemains)
{
    const MessageList list = held({at("1", "a", "2026-05-01T10:00:00Z")});
    const HeldMessage first = list[0];
    const QTimeZone utc = QTimeZone::utc();
    EXPECT_TRUE(list_rules::isNewDay(nullptr, first, utc));
    EXPECT_FALSE(list_rules::hasDayLine(nullptr, first, utc, true));
    EXPECT_TRUE(list_rules::hasDayLine(nullptr, first, utc, false));
    EXPECT_FALSE(list_rules::isGrouped(nullptr, first, utc));
}

struct NewCase {
    const char *name;
    std::optional<QString> readAtArrival;
    QList<bool> lines;   // per message of 1010, 1012, 1020
    qsizetype firstNew;
    bool moreHistory = true;   // older pages remain above 1010
};

const NewCase kNew[] = {
    {"nothing_unread_at_arrival", std::nullopt, {false, false, false}, -1},
    {"read_up_to_the_newest", QStringLiteral("1020"), {false, false, false}, -1},
    {"read_up_to_the_first", QStringLiteral("1010"), {false, true, false}, 1},
    // The line would stand above the oldest loaded message: none, but the bar has its target.
    {"everything_loaded_is_new", QStringLiteral("1000"), {false, false, false}, 0},
    // ... unless nothing is older: the whole history is new, and the line stands above its start.
    {"the_whole_history_is_new", QStringLiteral("1000"), {true, false, false}, 0, false},
    {"the_whole_history_read", QStringLiteral("1020"), {false, false, false}, -1, false},
    // A read mark between two loaded ids still puts the line above the first newer one.
    {"mark_between_ids", QStringLiteral("1015"), {false, false, true}, 2},
};

class NewLines : public testing::TestWithParam<NewCase> {};

TEST_P(NewLines, StandAboveTheFirstMessageNewerThanTheMark)
{
    const NewCase &c = GetParam();
    const QList<Message> ids{at("1010", "a", "2026-05-01T10:00:00Z"), at("1012", "b", "2026-05-01T10:01:00Z"),
                             at("1020", "a", "2026-05-01T10:02:00Z")};
    const MessageList list = held(ids);
    for (qsizetype row = 0; row < list.size(); ++row) {
        const std::optional<HeldMessage> before = row > 0 ? std::optional(list[row - 1]) : std::nullopt;
        EXPECT_EQ(list_rules::isNewLine(before ? &*before : nullptr, list[row], c.readAtArrival, c.moreHistory),
                  c.lines[row])
            << "row " << row;
    }
    EXPECT_EQ(list_rules::firstNew(held(ids), c.readAtArrival), c.firstNew);
}

INSTANTIATE_TEST_SUITE_P(ListRules, NewLines, testing::ValuesIn(kNew), CaseName());

TEST(ListRules, APendingCopyKeepsItsNonceAsItsKeyAndIsNeverNew)
{
    Message pending = at("~abc", "a", "2026-05-01T10:00:00Z");
    pending.nonce = QStringLiteral("abc");
    pending.pending = true;
    Message delivered = pending;
    delivered.id = QStringLiteral("900");
    delivered.pending = false;
    EXPECT_EQ(list_rules::messageKey(pending), list_rules::messageKey(delivered));
    EXPECT_EQ(list_rules::messageKey(at("7", "a", "2026-05-01T10:00:00Z")), u"7");
    const MessageList list = held({pending, delivered});
    EXPECT_EQ(list_rules::messageKey(list[0]), list_rules::messageKey(pending));
    EXPECT_EQ(list_rules::messageKey(list[1]), list_rules::messageKey(delivered));
    EXPECT_FALSE(list_rules::isInteractive(list[0]));
    EXPECT_TRUE(list_rules::isInteractive(list[1]));
    EXPECT_EQ(list_rules::firstNew(held({pending}), QStringLiteral("1")), -1);
}

}  // namespace

} // namespace tarvolin
