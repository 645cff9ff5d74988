// One channel's list: its id index through every change the store makes to it, and the compact
// form giving back each message exactly as it was stored.
#include "state/store/message_list.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <functional>

namespace tarvolin {

namespace {

// Only the id matters to the index tests; the channel matches the lists they build.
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

// One sequence of changes and the state it must leave, with the ids of the rows joined by spaces
// in row order.
struct IndexCase
{
    const char *name;
    std::function<void(MessageList &)> change;
    QString ids;         // the rows after the change
    QStringList gone;    // ids no row has any more
};

// Ids made of digits are mixed with texts such as "~a", and many rows are out of numeric order, so
// a lookup that trusted the rows to be sorted by id would fail here.
const IndexCase kChanges[] = {
    {"appends_in_order",
     [](MessageList &list) {
         for (const char *id : {"1", "2", "30"})
             list.append(withId(id));
     },
     "1 2 30", {"3", "0"}},
    {"an_older_message_arriving_last",
     [](MessageList &list) {
         for (const char *id : {"10", "30", "20", "5"})
             list.append(withId(id));
     },
     "10 30 20 5", {"15"}},
    {"older_pages_before_the_first_row",
     [](MessageList &list) {
         list.append(withId("50"));
         // Each page goes in front of all held rows with its own order kept: 50, then 30 40 50,
         // then 10 20 30 40 50.
         list.prepend(withIds({"30", "40"}));
         list.prepend(withIds({"10", "20"}));
         list.append(withId("60"));
     },
     "10 20 30 40 50 60", {}},
    {"a_page_between_the_held_ids",
     [](MessageList &list) {
         list.append(withId("10"));
         list.append(withId("40"));
         // The page's ids fall on both sides of the held 10 and are unsorted themselves; they
         // still go in front exactly as given.
         list.prepend(withIds({"30", "5", "20"}));
     },
     "30 5 20 10 40", {}},
    {"a_copy_replaced_by_the_servers",
     [](MessageList &list) {
         list.assign(withIds({"10", "20"}));
         list.append(withId("~a"));
         list.append(withId("~b"));
         // Replacing changes the id at row 2 from "~a" to "15". The old id must stop being found,
         // while "~b" stays at row 3.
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
         // The rows are now 1 ~c 2 3 4 100. Removing row 0 leaves ~c 2 3 4 100, removing row 4
         // drops 100, and removing row 1 drops 2. Each index counts from the list as the removal
         // before it left it.
         list.prepend(withIds({"1", "~c", "2", "3", "4"}));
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
         list.assign(withIds({"30", "~x", "10", "20"}));
     },
     "30 ~x 10 20", {"9", "7"}},
    {"growing_past_its_room_many_times",
     [](MessageList &list) {
         for (int id = 1; id <= 200; ++id)
             list.append(withId(QString::number(id)));
         list.prepend(withIds({"~p"}));
         // With "~p" at row 0, id n sits at row n, so this removes id 100, in the middle of the
         // list. The appends after it check that later rows are still numbered correctly.
         list.removeAt(100);
         for (int id = 201; id <= 300; ++id)
             list.append(withId(QString::number(id)));
     },
     [] {
         // Builds the expected text in the same order: "~p", then 1 to 300 without 100.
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
         // All three would read as the number 123 if leading zeros were ignored. Removing the
         // first must leave the other two findable under their own texts.
         list.assign(withIds({"123", "0123", "00123"}));
         list.removeAt(0);
     },
     "0123 00123", {"123"}},
};

class MessageListIndex : public testing::TestWithParam<IndexCase>
{
};

// The ids are read back from the rows first, so the lookups are checked against what the list
// really holds.
TEST_P(MessageListIndex, NamesEveryRowAndNothingGone)
{
    const IndexCase &row = GetParam();
    MessageList list(QStringLiteral("101"));
    row.change(list);
    QStringList ids;
    for (const HeldMessage message : list)
        ids.append(message.id().text());
    EXPECT_EQ(ids.join(' '), row.ids);
    // Each row is looked up twice, by the id the list holds and by its text, and both ways must
    // lead to the same row.
    for (qsizetype at = 0; at < list.size(); ++at) {
        EXPECT_EQ(list.rowOf(list[at].id()), at) << ids[at].toStdString();
        EXPECT_EQ(list.rowOf(ids[at]), at) << ids[at].toStdString();
    }
    for (const QString &id : row.gone) {
        // An id that has gone must give -1 in both forms.
        EXPECT_EQ(list.rowOf(id), -1) << id.toStdString();
        EXPECT_EQ(list.rowOf(MessageId(id)), -1) << id.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(MessageList, MessageListIndex, testing::ValuesIn(kChanges), CaseName());

// An id listed twice (a server repeating itself) names one of its rows, never a row that is gone.
TEST(MessageListRepeats, NeverNameARowThatIsGone)
{
    MessageList list(QStringLiteral("101"));
    // The last row with a repeated id is the one named: "10" stands at rows 0 and 2 and gives 2,
    // and "~a" gives 4.
    list.assign(withIds({"10", "20", "10", "~a", "~a"}));
    EXPECT_EQ(list.rowOf(QStringLiteral("10")), 2);
    EXPECT_EQ(list.rowOf(QStringLiteral("~a")), 4);
    list.append(withId("20"));
    EXPECT_EQ(list.rowOf(QStringLiteral("20")), 5);
    // The rows were 10 20 10 ~a ~a 20. Without the first, the other "10" moves from row 2 to row
    // 1, and removing that one as well leaves no row for the id.
    list.removeAt(0);
    EXPECT_EQ(list.rowOf(QStringLiteral("10")), 1);
    list.removeAt(1);
    EXPECT_EQ(list.rowOf(QStringLiteral("10")), -1);
    for (const QString id : {"10", "20", "~a"}) {
        const qsizetype at = list.rowOf(id);
        // After removals a repeated id may give -1 even though a copy remains, so only two things
        // are required: the row lies within the list, and a row that is named really has that id.
        ASSERT_LT(at, list.size());
        if (at >= 0) {
            EXPECT_EQ(list[at].id().text(), id);
        }
    }
}


// Every text reads back as it came: one byte a character where each fits, two where one does not.
struct TextCase
{
    const char *name;
    QString text;
};

// The last Latin-1 character still fits one byte and the euro sign does not; it stands last so
// that the whole text has to be looked at. The inner NUL shows that the length is not found by a
// terminator, and a lone surrogate would be lost by a detour through UTF-8.
const TextCase kTexts[] = {
    {"empty", QString()},
    {"plain", QStringLiteral("Message number 12345 with a few words in it")},
    {"latin1_at_its_top", QString::fromUtf8("caf\xc3\xa9 \xc3\xbf")},
    {"a_nul_inside", QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")},
    {"cyrillic", QStringLiteral("Привет, как дела?")},
    {"one_wide_character_last", QStringLiteral("plain text then €")},
    {"an_emoji", QStringLiteral("ok 👍")},
    {"a_lone_surrogate", QString(QStringLiteral("x")) + QChar(0xd800) + QStringLiteral("y")},
};

class PackedTexts : public testing::TestWithParam<TextCase>
{
};

TEST_P(PackedTexts, ReadBackExactly)
{
    const QString &text = GetParam().text;
    const PackedText packed(text);
    EXPECT_EQ(packed.text(), text);
    // Sizes count QString's UTF-16 units, so the emoji counts as two whichever form the text is
    // held in.
    EXPECT_EQ(packed.size(), text.size());
    EXPECT_EQ(packed.isEmpty(), text.isEmpty());
    const PackedText copy(packed);
    EXPECT_EQ(copy.text(), text);
    PackedText moved(std::move(copy));
    EXPECT_EQ(moved.text(), text);
}

INSTANTIATE_TEST_SUITE_P(MessageList, PackedTexts, testing::ValuesIn(kTexts), CaseName());

// Fills the fields with values unlike their defaults, so that one lost in packing shows up. The
// time has milliseconds and an offset of three hours for the same reason.
Message full(const QString &id, const QString &author, const QString &name,
             std::optional<QString> avatar)
{
    Message message{
        .id = id,
        .channelId = QStringLiteral("101"),
        .authorName = name,
        .authorId = author,
        .authorAvatarUrl = std::move(avatar),
        .nonce = QStringLiteral("n") + id,
        .createdAt = QDateTime::fromString(QStringLiteral("2026-01-02T03:04:05.678+03:00"), Qt::ISODate),
        .content = QStringLiteral("text of ") + id,
        .pinned = true,
        .failed = true,
    };
    // The reply id is not a plain field of the message but part of its extras, which are written
    // through this call.
    message.editExtras().replyTo = QStringLiteral("7");
    return message;
}

void expectSame(const Message &held, const Message &given)
{
    EXPECT_EQ(held.id, given.id);
    EXPECT_EQ(held.channelId, given.channelId);
    EXPECT_EQ(held.authorName, given.authorName);
    EXPECT_EQ(held.authorId, given.authorId);
    EXPECT_EQ(held.authorAvatarUrl, given.authorAvatarUrl);
    EXPECT_EQ(held.nonce, given.nonce);
    EXPECT_EQ(held.createdAt, given.createdAt);
    // QDateTime compares moments, so 03:04 at +03:00 equals 00:04 UTC. Only this line would notice
    // a lost offset.
    EXPECT_EQ(held.createdAt.offsetFromUtc(), given.createdAt.offsetFromUtc());
    EXPECT_EQ(held.content, given.content);
    EXPECT_EQ(held.extras().replyTo, given.extras().replyTo);
    EXPECT_EQ(held.pinned, given.pinned);
    EXPECT_EQ(held.mentionsEveryone, given.mentionsEveryone);
    EXPECT_EQ(held.pending, given.pending);
    EXPECT_EQ(held.failed, given.failed);
}

// Authors who share an id but not a name or a picture stay apart, as the messages carried them.
TEST(MessageListAuthors, EachMessageReadsBackItsOwnAuthor)
{
    // Messages 1 and 2 have the same author in full; each later one differs from them in name,
    // picture or id. The last has a picture that is present but empty, which must not read back as
    // absent, and an author id that is not a number.
    const QList<Message> given{
        full("1", "2", "Ann", QStringLiteral("https://cdn.example/a.png")),
        full("2", "2", "Ann", QStringLiteral("https://cdn.example/a.png")),
        full("3", "2", "Ann", std::nullopt),
        full("4", "2", "Annie", QStringLiteral("https://cdn.example/a.png")),
        full("5", "3", "Ann", QStringLiteral("https://cdn.example/a.png")),
        full("6", "", "Ann", std::nullopt),
        full("7", "x-2", "Bob", QString()),
    };
    MessageList list(QStringLiteral("101"));
    for (const Message &message : given)
        list.append(message);
    ASSERT_EQ(list.size(), given.size());
    for (qsizetype row = 0; row < list.size(); ++row) {
        // Names the row in any failure reported from expectSame, whose own lines are the same for
        // every row.
        SCOPED_TRACE(row);
        expectSame(list[row], given[row]);
        EXPECT_EQ(list[row].authorName(), given[row].authorName);
        EXPECT_EQ(list[row].authorId(), given[row].authorId);
    }
    // The list's channel is every message's, whatever a page said.
    list.append(Message{.id = QStringLiteral("8"), .channelId = QStringLiteral("999")});
    EXPECT_EQ(list.last().message().channelId, u"101");
}

// The parts changed in place leave a copy read out before as it was.
TEST(MessageListChanges, ChangeTheHeldMessageAlone)
{
    MessageList list(QStringLiteral("101"));
    list.assign({full("10", "2", "Ann", std::nullopt), full("20", "2", "Ann", std::nullopt)});
    // A full message read out before the changes. It must own its values, extras included, or the
    // edits below would show up in it.
    const Message before = list[1];
    // The new text is Cyrillic while the old one was plain, so the held content also changes from
    // one byte a character to two.
    list.setContent(1, QStringLiteral("Правка"));
    list.setPinned(1, false);
    // The two flags are pending and failed, in that order, as the checks below show.
    list.setDelivery(1, true, false);
    list.editExtras(1).reactions.append(Reaction{.emoji = QStringLiteral("👍"), .count = 1});
    const HeldMessage after = list[1];
    EXPECT_EQ(after.content(), u"Правка");
    EXPECT_FALSE(after.pinned());
    EXPECT_TRUE(after.pending());
    EXPECT_FALSE(after.failed());
    EXPECT_EQ(after.extras().reactions.size(), 1);
    // Adding a reaction must keep what the extras held before, here the reply id.
    EXPECT_EQ(after.extras().replyTo, QStringLiteral("7"));
    expectSame(before, full("20", "2", "Ann", std::nullopt));
    EXPECT_TRUE(before.extras().reactions.isEmpty());
    // The neighbouring row must be untouched by changes to row 1.
    expectSame(list[0], full("10", "2", "Ann", std::nullopt));
    // A replacement under the same id keeps its row indexed.
    list.replace(0, full("10", "3", "Bob", std::nullopt));
    EXPECT_EQ(list.rowOf(QStringLiteral("10")), 0);
    EXPECT_EQ(list[0].authorName(), u"Bob");
}

} // namespace

} // namespace tarvolin
