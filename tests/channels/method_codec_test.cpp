/*
 * Pins down the binary format of channel values, calls and answers from three sides: values that
 * must survive encoding and decoding, exact bytes for chosen values, and malformed input that must
 * end in a codec error with a telling text. The tables feed parameterised tests, one row per case.
 * The round trips compare with the value type's own equality, so the last tests fix what that
 * equality means, above all for reals and for map order.
 */
#include "channels/method_codec.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>

namespace tarvolin {

namespace {

// Wraps a null in `depth` one-item lists, from the inside out: 0 gives the null itself and 2 gives
// a list holding a list holding null.
ChannelValue nested(int depth)
{
    ChannelValue value;
    for (int i = 0; i < depth; ++i)
        value = ChannelValue::List{value};
    return value;
}

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

struct RoundTripCase
{
    const char *name;
    ChannelValue value;
};

// The NaN rows can pass only because values compare reals by their bits; ordinary floating-point
// comparison would call a NaN unequal to itself. The row with a payload has its quiet bit clear,
// so any step that quiets the NaN on the way changes the bits and fails. The byte array with zeros
// is given its length of 4, as it would otherwise end at the first zero.
const RoundTripCase kRoundTrips[] = {
    {"null", {}},
    {"false", false},
    {"true", true},
    {"zero", 0},
    {"negative", -1},
    {"int64_min", std::numeric_limits<qint64>::min()},
    {"int64_max", std::numeric_limits<qint64>::max()},
    {"real", 0.1},
    {"negative_real", -2.5e300},
    {"infinity", std::numeric_limits<double>::infinity()},
    {"quiet_nan", std::numeric_limits<double>::quiet_NaN()},
    {"nan_with_payload_in_a_list", ChannelValue::List{std::bit_cast<double>(0xFFF0'0000'0000'0123ULL)}},
    {"negative_zero", -0.0},
    {"empty_text", QString()},
    {"text", "launch"},
    {"cyrillic_and_emoji", QStringLiteral(u"запуск 🎮")},
    {"leading_byte_order_mark", QStringLiteral(u"\uFEFFon")},
    {"empty_bytes", QByteArray()},
    {"bytes_with_zeros", QByteArray("\0\x01\xff\0", 4)},
    {"empty_list", ChannelValue::List{}},
    {"mixed_list", ChannelValue::List{1, "two", 3.0, ChannelValue(), QByteArray("4"), false}},
    {"empty_map", ChannelValue::Map{}},
    {"map_keeps_order", ChannelValue::Map{{"on", true}, {"minimized", false}, {"a", 1}}},
    {"map_with_other_keys", ChannelValue::Map{{7, "seven"}, {ChannelValue(), "null"}, {ChannelValue::List{1}, 1.5}}},
    {"nesting", ChannelValue::Map{{"games", ChannelValue::List{ChannelValue::Map{{"id", "1"}, {"pids", ChannelValue::List{4, 5}}}}}}},
    {"deepest_allowed", nested(MethodCodec::kMaxDepth)},
};

class CodecRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(CodecRoundTrip, GivesBackTheSameValue)
{
    const QByteArray bytes = MethodCodec::encode(GetParam().value);
    EXPECT_EQ(MethodCodec::decode(bytes), GetParam().value) << bytes.toHex().toStdString();
}

INSTANTIATE_TEST_SUITE_P(MethodCodec, CodecRoundTrip, testing::ValuesIn(kRoundTrips), CaseName());

TEST(MethodCodec, WritesTheDocumentedLayout)
{
    // Numbers are eight bytes with the low byte first: -2 is fe followed by seven ff, and 1.0,
    // whose bits are 3ff0000000000000, ends in f03f. A text's length counts UTF-8 bytes and not
    // characters, so the single letter "é" has length 2 and the bytes c3a9.
    EXPECT_EQ(MethodCodec::encode(ChannelValue()), hex("00"));
    EXPECT_EQ(MethodCodec::encode(-2), hex("03feffffffffffffff"));
    EXPECT_EQ(MethodCodec::encode(1.0), hex("04000000000000f03f"));
    EXPECT_EQ(MethodCodec::encode(QByteArray("\x01", 1)), hex("060100000001"));
    EXPECT_EQ(MethodCodec::encode(ChannelValue::Map{{"é", ChannelValue::List{true}}}),
              hex("08010000000502000000c3a9" "070100000002"));
}

TEST(MethodCodec, CarriesCallsAndAnswers)
{
    const MethodCall call{"set", ChannelValue::Map{{"on", true}}};
    EXPECT_EQ(MethodCodec::decodeCall(MethodCodec::encodeCall(call)), call);

    for (const MethodAnswer &answer : {MethodAnswer::success(ChannelValue::List{1, "x"}),
                                       MethodAnswer::success(),
                                       MethodAnswer::error("COM", "no device", ChannelValue::Map{{"hr", -5}}),
                                       MethodAnswer::notImplemented()}) {
        EXPECT_EQ(MethodCodec::decodeAnswer(MethodCodec::encodeAnswer(answer)), answer);
    }
}

TEST(MethodCodec, RefusesToEncodeWhatCannotBeDecoded)
{
    // One level more than the `deepest_allowed` row, which must still pass. Both directions share
    // the limit, so whatever can be encoded can also be read back.
    EXPECT_THROW(MethodCodec::encode(nested(MethodCodec::kMaxDepth + 1)), CodecError);
}

enum class Decoder { Value, Call, Answer };

struct MalformedCase
{
    const char *name;
    Decoder decoder;
    const char *hex;
    const char *problem;   // a part of the error's text
};

// The expected text tells which check fires first. A count is held against the bytes left before
// any item is read, with at least one byte per list item and two per map entry. So
// `map_without_value` claims one entry with one byte left and runs past the end, while
// `map_cut_value` has two bytes left, passes that check, and is truncated inside the integer. The
// huge counts must fail the same way, before space for them is needed.
const MalformedCase kMalformed[] = {
    {"empty", Decoder::Value, "", "truncated"},
    {"cut_integer", Decoder::Value, "03010203", "truncated"},
    {"cut_real", Decoder::Value, "04000000", "truncated"},
    {"cut_length", Decoder::Value, "050100", "truncated"},
    {"unknown_tag", Decoder::Value, "09", "unknown type tag 9"},
    {"unknown_high_tag", Decoder::Value, "ff", "unknown type tag 255"},
    {"text_past_end", Decoder::Value, "05050000006162", "past the end"},
    {"huge_bytes", Decoder::Value, "06ffffffff", "past the end"},
    {"huge_list", Decoder::Value, "07ffffffff00", "past the end"},
    {"huge_map", Decoder::Value, "08ffffff7f0000", "past the end"},
    {"list_short_of_items", Decoder::Value, "070200000000", "past the end"},
    {"map_without_value", Decoder::Value, "0801000000", "past the end"},
    {"map_cut_value", Decoder::Value, "080100000000" "03", "truncated"},
    {"trailing_byte", Decoder::Value, "0000", "1 bytes left over"},
    {"invalid_utf8", Decoder::Value, "0501000000ff", "UTF-8"},
    {"overlong_utf8", Decoder::Value, "0502000000c0af", "UTF-8"},
    {"surrogate_in_utf8", Decoder::Value, "0503000000eda080", "UTF-8"},
    {"cut_utf8", Decoder::Value, "0501000000c3", "UTF-8"},
    {"too_deep", Decoder::Value, nullptr, "nested deeper"},
    {"call_empty", Decoder::Call, "", "truncated"},
    {"call_name_not_text", Decoder::Call, "03" "0000000000000000" "00", "expected a text"},
    {"call_missing_arguments", Decoder::Call, "0503000000736574", "truncated"},
    {"call_trailing", Decoder::Call, "05030000007365740000", "left over"},
    {"answer_empty", Decoder::Answer, "", "truncated"},
    {"answer_unknown_kind", Decoder::Answer, "03", "unknown answer kind 3"},
    {"success_without_value", Decoder::Answer, "00", "truncated"},
    {"success_trailing", Decoder::Answer, "000000", "left over"},
    {"error_code_not_text", Decoder::Answer, "01" "00" "0500000000" "00", "expected a text"},
    {"error_without_details", Decoder::Answer, "01" "0500000000" "0500000000", "truncated"},
    {"not_implemented_trailing", Decoder::Answer, "0200", "left over"},
};

class CodecMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(CodecMalformed, GiveACodecError)
{
    const MalformedCase &c = GetParam();
    // A null `hex` marks the row whose bytes depend on the depth limit, and differs from "", which
    // is real empty input. The loop runs kMaxDepth + 1 times, writing that many headers of
    // one-item lists, and the null at the end completes them. The bytes are otherwise well formed,
    // so only the depth can be refused.
    QByteArray bytes = c.hex ? hex(c.hex) : QByteArray();
    if (!c.hex) {
        for (int i = 0; i <= MethodCodec::kMaxDepth; ++i)
            bytes += hex("0701000000");
        bytes += hex("00");
    }
    try {
        switch (c.decoder) {
        case Decoder::Value: MethodCodec::decode(bytes); break;
        case Decoder::Call: MethodCodec::decodeCall(bytes); break;
        case Decoder::Answer: MethodCodec::decodeAnswer(bytes); break;
        }
        ADD_FAILURE() << "decoded without an error";
    } catch (const CodecError &error) {
        EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(MethodCodec, CodecMalformed, testing::ValuesIn(kMalformed), CaseName());

TEST(ChannelValue, ReadsByKindAndKey)
{
    const ChannelValue state = ChannelValue::Map{{"on", true}, {"on", false}, {"minimized", "yes"}, {1, true}};
    EXPECT_TRUE(state["on"].flag());   // the first entry of a key wins
    EXPECT_TRUE(state["missing"].isNull());
    EXPECT_TRUE(ChannelValue(5)["on"].isNull());
    // The fallback covers only a missing or null value. A value of the wrong kind, such as the
    // text under "minimized", throws instead of being quietly replaced.
    EXPECT_TRUE(state["missing"].flagOr(true));
    EXPECT_THROW(state["minimized"].flagOr(true), CodecError);
    EXPECT_THROW(state.list(), CodecError);
    // Both "on" entries are kept, although a lookup returns only the first.
    EXPECT_EQ(state.map().size(), 4);
    EXPECT_NE(ChannelValue(ChannelValue::Map{{"a", 1}, {"b", 2}}), ChannelValue(ChannelValue::Map{{"b", 2}, {"a", 1}}));
    EXPECT_NE(ChannelValue(1), ChannelValue(1.0));
}

TEST(ChannelValue, RealsCompareByTheirBits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ChannelValue(nan), ChannelValue(nan));
    EXPECT_EQ(ChannelValue(ChannelValue::Map{{"x", nan}}), ChannelValue(ChannelValue::Map{{"x", nan}}));
    // Negating a NaN flips its sign bit, and the two zeros also differ in that bit alone.
    // Comparing by bits therefore tells them apart, although the language's own comparison holds
    // 0.0 and -0.0 equal.
    EXPECT_NE(ChannelValue(nan), ChannelValue(-nan));
    EXPECT_NE(ChannelValue(0.0), ChannelValue(-0.0));
    EXPECT_EQ(ChannelValue(0.1 + 0.2), ChannelValue(0.1 + 0.2));
}

} // namespace

} // namespace tarvolin
