#include "voice/key_stroke.h"

#include "support/named_cases.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// The X key code of a Linux input code.
constexpr quint32 x11(int evdev)
{
    return quint32(evdev + 8);
}

struct StrokeCase
{
    const char *name;
    int key;
    Qt::KeyboardModifiers held;
    quint32 scanCode;   // 0: the platform gave none
    KeyStroke expected;
};

constexpr std::int64_t named(int key)
{
    return kNamedKeyBase + key;
}

const StrokeCase kStrokes[] = {
    {"letter_by_key", Qt::Key_K, Qt::NoModifier, 0, {0x7000E, 'k'}},
    {"ctrl_shift_letter", Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, 0, {0x7000E, 'k', true, true}},
    {"alt_and_meta", Qt::Key_K, Qt::AltModifier | Qt::MetaModifier, 0, {0x7000E, 'k', false, false, true, true}},
    // With Shift the toolkit names the shifted character; the physical key's own one stands.
    {"shifted_digit", Qt::Key_Exclam, Qt::ShiftModifier, x11(2), {0x7001E, '1', false, true}},
    {"digit_by_key", Qt::Key_1, Qt::NoModifier, 0, {0x7001E, '1'}},
    {"keypad_digit", Qt::Key_1, Qt::KeypadModifier, 0, {0x70059, '1'}},
    {"keypad_enter", Qt::Key_Enter, Qt::KeypadModifier, 0, {0x70058, named(Qt::Key_Enter)}},
    {"enter", Qt::Key_Return, Qt::NoModifier, 0, {0x70028, named(Qt::Key_Return)}},
    {"function_key", Qt::Key_F8, Qt::NoModifier, 0, {0x70041, named(Qt::Key_F8)}},
    {"space", Qt::Key_Space, Qt::NoModifier, 0, {0x7002C, ' '}},
    // The toolkit counts a modifier key's own press as held.
    {"left_ctrl_by_key", Qt::Key_Control, Qt::NoModifier, 0, {0x700E0, named(Qt::Key_Control), true}},
    // Only the scan code tells the right modifiers from the left ones.
    {"right_ctrl_by_scan_code", Qt::Key_Control, Qt::NoModifier, x11(97), {0x700E4, named(Qt::Key_Control), true}},
    {"right_alt_by_scan_code", Qt::Key_Alt, Qt::NoModifier, x11(100), {0x700E6, named(Qt::Key_Alt), false, false, true}},
    // The scan code names the physical key whatever the layout makes of it (Q on AZERTY gives A).
    {"layout_letter", Qt::Key_A, Qt::NoModifier, x11(16), {0x70014, 'a'}},
    {"unknown_key", Qt::Key_VolumeUp, Qt::NoModifier, 0, {0, named(Qt::Key_VolumeUp)}},
};

class KeyStrokes : public testing::TestWithParam<StrokeCase> {};

TEST_P(KeyStrokes, NameThePhysicalKeyTheCharacterAndTheModifiers)
{
    const StrokeCase &row = GetParam();
    const QKeyEvent event(QEvent::KeyPress, row.key, row.held, row.scanCode, 0, 0);
    const KeyStroke stroke = keyStrokeOf(event);
    EXPECT_EQ(stroke.usage, row.expected.usage);
    EXPECT_EQ(stroke.logical, row.expected.logical);
    EXPECT_EQ(stroke.ctrl, row.expected.ctrl);
    EXPECT_EQ(stroke.shift, row.expected.shift);
    EXPECT_EQ(stroke.alt, row.expected.alt);
    EXPECT_EQ(stroke.win, row.expected.win);
}

INSTANTIATE_TEST_SUITE_P(Voice, KeyStrokes, testing::ValuesIn(kStrokes), CaseName());

struct BindingCase
{
    const char *name;
    int key;
    Qt::KeyboardModifiers held;
    bool bare;
    std::optional<QString> spoken;   // none: no binding
};

const BindingCase kBindings[] = {
    {"ctrl_k", Qt::Key_K, Qt::ControlModifier, false, "Ctrl + K"},
    {"ctrl_k_bare", Qt::Key_K, Qt::ControlModifier, true, "K"},
    {"shift_alone", Qt::Key_Shift, Qt::ShiftModifier, false, std::nullopt},
    {"shift_alone_bare", Qt::Key_Shift, Qt::ShiftModifier, true, "Shift"},
    // Without the physical key only the character typed is known.
    {"shift_digit_without_scan_code", Qt::Key_Exclam, Qt::ShiftModifier, false, "Shift + !"},
    {"keypad_plus", Qt::Key_Plus, Qt::KeypadModifier, false, "Num +"},
    {"enter_by_name", Qt::Key_Return, Qt::NoModifier, false, "Return"},
};

class KeyBindings : public testing::TestWithParam<BindingCase> {};

TEST_P(KeyBindings, ComeFromAPressedKey)
{
    const BindingCase &row = GetParam();
    const QKeyEvent event(QEvent::KeyPress, row.key, row.held, 0, 0, 0);
    const std::optional<Hotkey> binding = Hotkey::pressed(keyStrokeOf(event), row.bare);
    ASSERT_EQ(binding.has_value(), row.spoken.has_value());
    if (binding) {
        EXPECT_EQ(binding->spoken(), *row.spoken);
    }
}

INSTANTIATE_TEST_SUITE_P(Voice, KeyBindings, testing::ValuesIn(kBindings), CaseName());

TEST(KeyStroke, AKeyBoundInTheOlderFormMatchesByItsCharacter)
{
    const std::optional<Hotkey> talk = Hotkey::decode(QStringLiteral("0:118:0:V"));
    ASSERT_TRUE(talk);
    const QKeyEvent event(QEvent::KeyPress, Qt::Key_V, Qt::NoModifier, x11(47), 0, 0);
    EXPECT_TRUE(talk->matches(keyStrokeOf(event)));
}

} // namespace

} // namespace tarvolin
