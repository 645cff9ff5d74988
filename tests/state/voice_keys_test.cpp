/*
 * Checks the stored text form of a Hotkey, its equality and the reading of a bare logical key.
 * Table rows drive the decode and equality tests through value-parameterized suites, while
 * encoding and the older form are checked with direct calls. Decoding is also tied back to
 * encoding by a round trip.
 */
#include "state/voice_keys.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

struct DecodeCase
{
    const char *name;
    std::optional<QString> text;
    std::optional<Hotkey> expected;   // compared field by field, label included
};

// The third number is a bit set: ctrl 1, shift 2, alt 4, win 8, so 3 gives ctrl and shift.
// Everything after the third colon is the label, colons included: "1:2:4:a:b:" keeps "a:b:".
const DecodeCase kDecodes[] = {
    {"ctrl_shift_k", "458766:107:3:K", Hotkey{0x7000E, 107, true, true, false, false, "K"}},
    {"every_flag", "0:42:15:X", Hotkey{0, 42, true, true, true, true, "X"}},
    {"label_with_colons", "1:2:4:a:b:", Hotkey{1, 2, false, false, true, false, "a:b:"}},
    {"numbers_that_do_not_parse", "x:y:z:Q", Hotkey{0, 0, false, false, false, false, "Q"}},
    {"three_parts", "1:2:3", std::nullopt},
    {"empty", "", std::nullopt},
    {"none", std::nullopt, std::nullopt},
};

class HotkeyDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(HotkeyDecode, ReadsTheStoredForm)
{
    const std::optional<Hotkey> key = Hotkey::decode(GetParam().text);
    ASSERT_EQ(key.has_value(), GetParam().expected.has_value());
    // Rows that expect no key end here, before the empty `expected` would be dereferenced.
    if (!key)
        return;
    const Hotkey &want = *GetParam().expected;
    EXPECT_EQ(key->usage, want.usage);
    EXPECT_EQ(key->logical, want.logical);
    EXPECT_EQ(std::tie(key->ctrl, key->shift, key->alt, key->win),
              std::tie(want.ctrl, want.shift, want.alt, want.win));
    EXPECT_EQ(key->label, want.label);
    // Compares the texts, because == ignores the label and would let a lost one pass.
    EXPECT_EQ(Hotkey::decode(key->encode())->encode(), key->encode());
}

INSTANTIATE_TEST_SUITE_P(Hotkey, HotkeyDecode, testing::ValuesIn(kDecodes), CaseName());

TEST(Hotkey, EncodesUsageLogicalFlagsAndLabel)
{
    // The outer parentheses keep the preprocessor from splitting the braced list into macro
    // arguments at its commas.
    EXPECT_EQ((Hotkey{0x7000E, 107, true, true, false, false, "K"}).encode(), "458766:107:3:K");
    EXPECT_EQ((Hotkey{0, 5, false, false, true, true, "a:b"}).encode(), "0:5:12:a:b");
}

struct SameCase
{
    const char *name;
    Hotkey a;
    Hotkey b;
    bool same;
};

Hotkey key(std::int64_t usage, std::int64_t logical, QString label = "A", bool shift = false)
{
    return {usage, logical, false, shift, false, false, std::move(label)};
}

// Usage decides when both sides have one; a usage of 0 falls back to the logical key, so (0, 10)
// equals (7, 10) but not (7, 11).
const SameCase kSames[] = {
    {"labels_differ", key(1, 10, "A"), key(1, 10, "B"), true},
    {"usages_differ", key(1, 10), key(2, 10), false},
    {"usages_equal_logicals_differ", key(1, 10), key(1, 11), true},
    {"one_usage_unknown", key(0, 10), key(7, 10), true},
    {"one_usage_unknown_logicals_differ", key(0, 10), key(7, 11), false},
    {"modifiers_differ", key(1, 10, "A", true), key(1, 10), false},
};

class HotkeySame : public testing::TestWithParam<SameCase> {};

TEST_P(HotkeySame, ComparesKeyAndModifiers)
{
    EXPECT_EQ(GetParam().a == GetParam().b, GetParam().same);
    // Swapped operands must agree, so each row needs only one order.
    EXPECT_EQ(GetParam().b == GetParam().a, GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(Hotkey, HotkeySame, testing::ValuesIn(kSames), CaseName());

TEST(Hotkey, ReadsTheOlderTalkKeyForm)
{
    const std::optional<Hotkey> k = Hotkey::ofLogical(107);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->logical, 107);
    EXPECT_EQ(k->label, "K");
    EXPECT_FALSE(k->ctrl || k->shift || k->alt || k->win);
    EXPECT_EQ(Hotkey::ofLogical(std::nullopt), std::nullopt);
    EXPECT_EQ(Hotkey::ofLogical(-1), std::nullopt);
    EXPECT_EQ(Hotkey::ofLogical(0x20), std::nullopt);            // space: no label of its own
    EXPECT_EQ(Hotkey::ofLogical(0x100000000LL), std::nullopt);   // no such key known
}

} // namespace

} // namespace tarvolin
