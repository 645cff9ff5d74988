/*
 * Checks an id type that holds a number when the text is a plain decimal in range and keeps the
 * text otherwise. The table runs each text through both ways of building an id and expects the
 * same text, number, hash and equality from them. The other tests cover ordering against
 * compareIds, the empty id, and copying and moving of ids that keep their text.
 */
#include "api/models/message_id.h"

#include "api/models/model_reading.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

struct TextCase
{
    const char *name;
    QString text;
    std::optional<std::uint64_t> number;   // none where the id must keep its text
};

// The limit is the signed 64-bit maximum, 9223372036854775807, although number is unsigned:
// 18446744073709551615 would fit in it and still stays text. Leading zeros stay text because a
// number couldn't give them back; "0123" would return as "123". Nineteen nines has as many digits
// as the limit, so counting digits isn't enough to decide.
const TextCase kTexts[] = {
    {"zero", "0", 0},
    {"snowflake", "100000000000012345", 100000000000012345ULL},
    {"largest_number", "9223372036854775807", 9223372036854775807ULL},
    {"past_the_largest", "9223372036854775808", std::nullopt},
    {"twenty_digits", "18446744073709551615", std::nullopt},
    {"leading_zero", "0123", std::nullopt},
    {"two_zeros", "00", std::nullopt},
    {"sign", "+5", std::nullopt},
    {"minus", "-5", std::nullopt},
    {"space", " 5", std::nullopt},
    {"pending_copy", "~k2x9a0b1c2d3e4f5", std::nullopt},
    {"letters_after_digits", "12a", std::nullopt},
    {"wide_digits", QString::fromUtf8("\u0661\u0662"), std::nullopt},
    {"not_ascii", QString::fromUtf8("идёт"), std::nullopt},
    // Digits are read eight at a time: a stray byte in each word and in the tail, and the
    // neighbours of '0' and '9', must still keep the text.
    {"eight_digits", "12345678", 12345678},
    {"sixteen_digits", "1234567890123456", 1234567890123456ULL},
    {"colon_in_first_word", "1234:678901234567", std::nullopt},
    {"slash_in_second_word", "123456789012/45", std::nullopt},
    {"letter_in_tail", "12345678901234567x", std::nullopt},
    {"space_ending_first_word", "1234567 9", std::nullopt},
    {"high_byte_in_first_word", QString::fromUtf8("123456\u00e9"), std::nullopt},
    {"nineteen_nines", "9999999999999999999", std::nullopt},
    {"eighteen_nines", "999999999999999999", 999999999999999999ULL},
};

class MessageIdTexts : public testing::TestWithParam<TextCase>
{
};

// Whatever the text, the id gives it back exactly, from either form, and equals it alone.
TEST_P(MessageIdTexts, ReadBackExactly)
{
    const TextCase &row = GetParam();
    const MessageId id(row.text);
    const MessageId fromWire = MessageId::fromUtf8(row.text.toStdString());
    EXPECT_EQ(id.text(), row.text);
    EXPECT_EQ(fromWire.text(), row.text);
    EXPECT_EQ(id.number(), row.number);
    EXPECT_EQ(MessageId::numberIn(row.text), row.number);
    // The view points into a temporary string that lives until the end of the full expression, so
    // it must not be stored in a variable first.
    EXPECT_EQ(MessageId::numberIn(std::string_view(row.text.toStdString())), row.number);
    EXPECT_TRUE(id == fromWire);
    // Equal ids must hash alike under the same seed, or a hash lookup would miss an id built the
    // other way.
    EXPECT_EQ(qHash(id, 7), qHash(fromWire, 7));
    EXPECT_TRUE(id == row.text);
    // One more digit must break equality even where the value stays the same, as with "0" and
    // "00".
    EXPECT_FALSE(id == row.text + u'0');
    EXPECT_FALSE(id == MessageId(row.text + u'0'));
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(id.optionalText(), row.text);
    EXPECT_EQ(id.compare(row.text), 0);
}

INSTANTIATE_TEST_SUITE_P(MessageId, MessageIdTexts, testing::ValuesIn(kTexts), CaseName());

TEST(MessageIdOrder, FollowsTheOrderOfIdTexts)
{
    // Mixes ids held as numbers with ids held as text, so that pairs cross the two forms. Length
    // decides first: "~a" comes before "100" but after "99".
    const QStringList texts = {"0", "7", "10", "0123", "99", "100", "~a", "9223372036854775807",
                               "9223372036854775808", "18446744073709551615", "ab", ""};
    for (const QString &a : texts) {
        for (const QString &b : texts) {
            const int expected = compareIds(a, b);
            // Only the direction of a comparison is compared, as the size of the result may
            // differ.
            const auto sign = [](int value) { return (value > 0) - (value < 0); };
            EXPECT_EQ(sign(MessageId(a).compare(b)), sign(expected)) << a.toStdString() << " " << b.toStdString();
            EXPECT_EQ(sign(MessageId(a).compare(MessageId(b))), sign(expected))
                << a.toStdString() << " " << b.toStdString();
        }
    }
}

TEST(MessageIdEmpty, IsTheEmptyText)
{
    const MessageId none;
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(MessageId(QString()).isEmpty());
    EXPECT_TRUE(MessageId(QStringLiteral("")).isEmpty());
    EXPECT_TRUE(MessageId::fromUtf8("").isEmpty());
    // The text is null and not merely empty, which is stricter than the isEmpty checks above.
    EXPECT_TRUE(none.text().isNull());
    EXPECT_EQ(none.optionalText(), std::nullopt);
    EXPECT_EQ(none.number(), std::nullopt);
    EXPECT_TRUE(none == QString());
    EXPECT_FALSE(none == QStringLiteral("0"));
    EXPECT_FALSE(none == MessageId(QStringLiteral("0")));
}

// Copies of a spelled id share its text and outlive one another; a moved-from id is empty.
TEST(MessageIdCopies, KeepTheirTextWhateverHappensToTheOthers)
{
    // Held in an optional so that the original can be destroyed while its copies live on.
    std::optional<MessageId> first(MessageId(QStringLiteral("~abc")));
    MessageId copy = *first;
    MessageId assigned(QStringLiteral("5"));
    assigned = copy;
    // Assigning an id to itself must not release the text it is about to keep.
    assigned = assigned;
    first.reset();
    EXPECT_EQ(copy.text(), u"~abc");
    EXPECT_EQ(assigned.text(), u"~abc");
    MessageId moved = std::move(copy);
    EXPECT_TRUE(copy.isEmpty());   // NOLINT(bugprone-use-after-move): moving leaves it empty
    EXPECT_EQ(moved.text(), u"~abc");
    moved = MessageId(QStringLiteral("42"));
    EXPECT_EQ(moved.number(), 42U);
    EXPECT_EQ(assigned.text(), u"~abc");
    // Growing to 100 elements makes the list move its contents to new storage. Odd positions hold
    // numbers and even ones hold texts such as "~4", so both forms are moved.
    QList<MessageId> grown;
    for (int i = 0; i < 100; ++i)
        grown.append(i % 2 ? MessageId(QString::number(i)) : MessageId("~" + QString::number(i)));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(grown[i].text(), (i % 2 ? "" : "~") + QString::number(i));
}

} // namespace

} // namespace tarvolin
