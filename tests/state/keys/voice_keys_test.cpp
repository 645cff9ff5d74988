/*
 * Pins down how a hotkey is stored as text, compared, taken from a key stroke and matched against
 * later strokes. The stored form is usage, logical key, modifier flags and label joined by colons,
 * and both decoding and capture are checked against it. Equality and matching go by usage, and by
 * logical key where a usage is 0. The pairs in kSames serve the equality test and the hash test
 * alike.
 */
#include "state/keys/voice_keys.h"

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

// The flags add up from ctrl 1, shift 2, alt 4 and win 8, so 3 is ctrl with shift. The label is
// everything after the third colon, which lets it hold colons itself: "1:2:4:a:b:" gives alt and
// "a:b:". A number that does not parse counts as 0, but fewer than four parts give no hotkey.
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
    if (!key)
        return;
    const Hotkey &want = *GetParam().expected;
    EXPECT_EQ(key->usage, want.usage);
    EXPECT_EQ(key->logical, want.logical);
    EXPECT_EQ(std::tie(key->ctrl, key->shift, key->alt, key->win),
              std::tie(want.ctrl, want.shift, want.alt, want.win));
    EXPECT_EQ(key->label, want.label);
    // Compared as text because == ignores the label.
    EXPECT_EQ(Hotkey::decode(key->encode())->encode(), key->encode());
}

INSTANTIATE_TEST_SUITE_P(Hotkey, HotkeyDecode, testing::ValuesIn(kDecodes), CaseName());

TEST(Hotkey, EncodesUsageLogicalFlagsAndLabel)
{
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

// Usages decide when both are known: usage 1 with logical 10 equals usage 1 with logical 11. A
// usage of 0 is unknown, so 0 with 10 equals 7 with 10 by the logical key, but not 7 with 11.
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
    // The unknown usage may stand on either side.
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

TEST(Hotkey, ListsCapsInDisplayOrderAndSpeaksThem)
{
    const Hotkey all{0x7000E, 107, true, true, true, true, "K"};
    // Display puts Alt before Shift, while the stored flags have shift before alt.
    EXPECT_EQ(all.caps(), (QStringList{"Ctrl", "Alt", "Shift", "Win", "K"}));
    EXPECT_EQ(Hotkey::decode("458766:107:3:K")->spoken(), "Ctrl + Shift + K");
    EXPECT_EQ((Hotkey{0x70041, 0, false, false, false, false, "F8"}).spoken(), "F8");
}

KeyStroke stroke(std::int64_t usage, std::int64_t logical, bool ctrl = false, bool shift = false)
{
    return {usage, logical, ctrl, shift, false, false};
}

struct PressCase
{
    const char *name;
    KeyStroke stroke;
    bool bare;
    std::optional<QString> encoded;
};

// With bare set, held modifiers are dropped, so Ctrl and K store flags 0 instead of 1, and a
// modifier key may be bound by itself. Without it, right Ctrl alone binds nothing. Return has no
// row in the key table yet still binds; its logical key is kNamedKeyBase + Qt::Key_Return,
// 4294967296 + 16777220 = 4311744516.
const PressCase kPresses[] = {
    {"right_ctrl_bare", stroke(0x700E4, kNamedKeyBase + Qt::Key_Control, true), true,
     "458980:4311744545:0:Right Ctrl"},
    {"right_ctrl_not_bare", stroke(0x700E4, kNamedKeyBase + Qt::Key_Control, true), false,
     std::nullopt},
    {"ctrl_k", stroke(0x7000E, 107, true), false, "458766:107:1:K"},
    {"ctrl_k_bare", stroke(0x7000E, 107, true), true, "458766:107:0:K"},
    {"outside_the_table", stroke(0x70028, kNamedKeyBase + Qt::Key_Return), false,
     "458792:4311744516:0:Return"},
    {"no_name", stroke(0, kNamedKeyBase - 1), true, std::nullopt},
};

class HotkeyPressed : public testing::TestWithParam<PressCase> {};

TEST_P(HotkeyPressed, BindsThePressedKey)
{
    const std::optional<Hotkey> key = Hotkey::pressed(GetParam().stroke, GetParam().bare);
    EXPECT_EQ(key ? std::optional(key->encode()) : std::nullopt, GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(Hotkey, HotkeyPressed, testing::ValuesIn(kPresses), CaseName());

struct MatchCase
{
    const char *name;
    Hotkey key;
    KeyStroke stroke;
    bool exact;
    bool inexact;
};

// The first bool is the exact match, the second the one that lets other modifiers be held. A known
// usage outranks the logical key: 0x70004 against 0x70005 fails though both say 97.
const MatchCase kMatches[] = {
    {"same_key", key(0x70004, 97), stroke(0x70004, 97), true, true},
    {"with_a_modifier_held", key(0x70004, 97), stroke(0x70004, 97, true), false, true},
    {"other_physical_key", key(0x70004, 97), stroke(0x70005, 97), false, false},
    {"usage_unknown_by_logical", key(0, 97), stroke(0x70099, 97), true, true},
    {"usage_unknown_other_logical", key(0, 97), stroke(0x70004, 98), false, false},
    {"shift_bound_and_held", key(0x70004, 97, "A", true), stroke(0x70004, 97, false, true), true, true},
};

class HotkeyMatches : public testing::TestWithParam<MatchCase> {};

TEST_P(HotkeyMatches, TestsTheKeyAndWhenExactTheModifiers)
{
    EXPECT_EQ(GetParam().key.matches(GetParam().stroke), GetParam().exact);
    EXPECT_EQ(GetParam().key.matches(GetParam().stroke, false), GetParam().inexact);
}

INSTANTIATE_TEST_SUITE_P(Hotkey, HotkeyMatches, testing::ValuesIn(kMatches), CaseName());

// Shift still leaves a character to type, whereas F8 and Return have none.
TEST(Hotkey, TypesOnlyWithoutCtrlAltOrWin)
{
    EXPECT_TRUE(key(0x70010, 109, "M", true).types());                          // Shift + M
    EXPECT_FALSE((Hotkey{0x70010, 109, true, false, false, false, "M"}).types());   // Ctrl + M
    EXPECT_FALSE(key(0x70041, 0, "F8").types());
    EXPECT_TRUE(key(0, 0xE9, "É").types());                                 // outside, Latin-1
    EXPECT_FALSE(key(0, kNamedKeyBase + Qt::Key_Return, "Return").types());
}

TEST(Hotkey, EqualKeysHashAlike)
{
    // Equal keys may differ in usage, as 0 and 7 do, or in logical key, as 10 and 11 do. A hash
    // that mixed in either number would give such pairs different values, and a QHash could then
    // miss an equal key.
    for (const SameCase &row : kSames) {
        if (row.same) {
            EXPECT_EQ(qHash(row.a), qHash(row.b)) << row.name;
        }
    }
}

TEST(Hotkey, OlderTalkKeyFindsItsPhysicalKey)
{
    EXPECT_EQ(Hotkey::ofLogical(107)->usage, 0x7000E);
    // 458817 is 0x70041, the usage found from the logical key alone.
    EXPECT_EQ(Hotkey::ofLogical(kNamedKeyBase + Qt::Key_F8)->encode(), "458817:4311744567:0:F8");
}

TEST(KeyTable, GivesLabelsAndKeyCodes)
{
    EXPECT_EQ(keyRow(0x70041)->vk, 119);
    EXPECT_EQ(keyRow(0x70031)->label, "\\");
    EXPECT_EQ(keyRow(0x70062)->label, "Num 0");
    EXPECT_EQ(keyRow(0x7006F)->label, "F20");
    // A usage without a row gives a null pointer, so a caller must check before reading the row.
    EXPECT_EQ(keyRow(0x70028), nullptr);   // Enter
}

} // namespace

} // namespace tarvolin
