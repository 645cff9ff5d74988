// The id index of one channel's list through every change the store makes to it.
#include "state/messages.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <functional>

namespace tarvolin {

namespace {

Message withId(const QString &id)
{
    return Message{.id = id, .channelId = QStringLiteral("101"), .authorName = QStringLiteral("Ann")};
}

QList<Message> withIds(const QStringList &ids)
{
    QList<Message> messages;
    for (const QString &id : ids)
        messages.append(withId(id));
    return messages;
}

struct IndexCase
{
    const char *name;
    // Runs on an empty list.
    std::function<void(MessageList &)> change;
    QString ids;         // the rows after the change
    QStringList gone;    // ids no row has any more
};

const IndexCase kChanges[] = {
    {"appends_in_order",
     [](MessageList &list) {
         for (const char *id : {"1", "2", "30"})
             list.append(withId(id));
     },
     "1 2 30", {"3", "0"}},
    {"an_older_message_arriving_last",
     [](MessageList &list) {
         // Rows keep the order of arrival, so ids need not ascend and the index cannot count on
         // sorted numbers.
         for (const char *id : {"10", "30", "20", "5"})
             list.append(withId(id));
     },
     "10 30 20 5", {"15"}},
    {"older_pages_before_the_first_row",
     [](MessageList &list) {
         list.append(withId("50"));
         list.prepend(withIds({"30", "40"}));
         // The second page lands before the first, which moves rows already indexed.
         list.prepend(withIds({"10", "20"}));
         list.append(withId("60"));
     },
     "10 20 30 40 50 60", {}},
    {"a_page_between_the_held_ids",
     [](MessageList &list) {
         list.append(withId("10"));
         list.append(withId("40"));
         list.prepend(withIds({"30", "5", "20"}));
     },
     "30 5 20 10 40", {}},
    {"a_copy_replaced_by_the_servers",
     [](MessageList &list) {
         list.assign(withIds({"10", "20"}));
         list.append(withId("~a"));
         list.append(withId("~b"));
         // Row 2 passes from "~a", which is no number, to the number 15, and "~b" must stay at row
         // 3.
         list.replace(2, withId("15"));
     },
     "10 20 15 ~b", {"~a"}},
    {"a_number_replaced_by_a_text",
     [](MessageList &list) {
         list.assign(withIds({"10", "20", "30"}));
         list.replace(1, withId("x"));
     },
     "10 x 30", {"20"}},
    {"removals_at_each_end_and_between",
     [](MessageList &list) {
         list.append(withId("100"));
         list.prepend(withIds({"1", "~c", "2", "3", "4"}));
         // The rows are now 1 ~c 2 3 4 100. Removing row 0 leaves ~c 2 3 4 100, then row 4 takes
         // off 100, then row 1 takes out 2, leaving ~c 3 4 for the final append.
         list.removeAt(0);
         list.removeAt(4);
         list.removeAt(1);
         list.append(withId("5"));
     },
     "~c 3 4 5", {"1", "2", "100"}},
    {"assign_out_of_order_after_a_prepend",
     [](MessageList &list) {
         list.append(withId("9"));
         list.prepend(withIds({"7"}));
         // assign drops 9 and 7, and the prepend before it must not shift the new rows.
         list.assign(withIds({"30", "~x", "10", "20"}));
     },
     "30 ~x 10 20", {"9", "7"}},
    {"growing_past_its_room_many_times",
     [](MessageList &list) {
         for (int id = 1; id <= 200; ++id)
             list.append(withId(QString::number(id)));
         list.prepend(withIds({"~p"}));
         // With "~p" at row 0, id n stands at row n, so row 100 holds id 100; the ids after it
         // move up by one row.
         list.removeAt(100);
         for (int id = 201; id <= 300; ++id)
             list.append(withId(QString::number(id)));
     },
     [] {
         QStringList ids{"~p"};
         for (int id = 1; id <= 300; ++id) {
             if (id != 100)
                 ids.append(QString::number(id));
         }
         return ids.join(' ');
     }(),
     {"100"}},
    {"digits_that_are_not_a_number_stay_apart",
     [](MessageList &list) {
         // All three would read as the number 123, so ids with leading zeros have to be told apart
         // by their text. Removing "123" then leaves the other two at rows 0 and 1.
         list.assign(withIds({"123", "0123", "00123"}));
         list.removeAt(0);
     },
     "0123 00123", {"123"}},
};

class MessageListIndex : public testing::TestWithParam<IndexCase>
{
};

TEST_P(MessageListIndex, NamesEveryRowAndNothingGone)
{
    const IndexCase &row = GetParam();
    MessageList list;
    row.change(list);
    QStringList ids;
    for (const Message &message : list.items())
        ids.append(message.id.text());
    EXPECT_EQ(ids.join(' '), row.ids);
    // Both forms of rowOf, by MessageId and by text, must agree with the row's real position, so
    // each row is asked for twice.
    for (qsizetype at = 0; at < list.size(); ++at) {
        EXPECT_EQ(list.rowOf(list.items()[at].id), at) << ids[at].toStdString();
        EXPECT_EQ(list.rowOf(ids[at]), at) << ids[at].toStdString();
    }
    for (const QString &id : row.gone) {
        EXPECT_EQ(list.rowOf(id), -1) << id.toStdString();
        EXPECT_EQ(list.rowOf(MessageId(id)), -1) << id.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(MessageList, MessageListIndex, testing::ValuesIn(kChanges), CaseName());

// An id listed twice (a server repeating itself) names one of its rows, never a row that is gone.
TEST(MessageListRepeats, NeverNameARowThatIsGone)
{
    MessageList list;
    list.assign(withIds({"10", "20", "10", "~a", "~a"}));
    // The later of two equal ids wins here: 10 stands at rows 0 and 2.
    EXPECT_EQ(list.rowOf(QStringLiteral("10")), 2);
    EXPECT_EQ(list.rowOf(QStringLiteral("~a")), 4);
    list.append(withId("20"));
    EXPECT_EQ(list.rowOf(QStringLiteral("20")), 5);
    // Leaves 20 10 ~a ~a 20, so the remaining 10 has moved from row 2 to row 1; the next removal
    // takes it out as well.
    list.removeAt(0);
    EXPECT_EQ(list.rowOf(QStringLiteral("10")), 1);
    list.removeAt(1);
    EXPECT_EQ(list.rowOf(QStringLiteral("10")), -1);
    for (const QString id : {"10", "20", "~a"}) {
        const qsizetype at = list.rowOf(id);
        // An id still listed may also answer -1 here; only a row past the end or one holding
        // another id is wrong. The bound is asserted first because it guards the lookup below.
        ASSERT_LT(at, list.size());
        if (at >= 0) {
            EXPECT_EQ(list.items()[at].id.text(), id);
        }
    }
}

} // namespace

} // namespace tarvolin
