/*
 * Turns a Qt key event into a KeyStroke that says which physical key was pressed, what it types
 * and which modifiers were held. usageOf() finds the physical key in one table, first by the
 * native scan code and then by the toolkit key. keyStrokeOf() uses that result again to look up
 * the key's row when Shift has changed the character. Both searches take the first matching row,
 * so the table's order is part of its meaning.
 */
#include "voice/key_stroke.h"

#include <QChar>
#include <QKeyEvent>

#include <array>

namespace tarvolin {

namespace {

// One physical key: its USB HID usage, its Linux input code (the X and Wayland key code less 8),
// its PC scan code as Windows reports it (0x100 marks the extended keys) and the toolkit key it
// gives on a US layout, from the keypad or not.
struct PhysicalKey
{
    // The HID page stands in the upper 16 bits and the key in the lower: 0x70004 is page 7, key 4,
    // the letter A.
    std::int64_t usage;
    int evdev;
    // The extended bit parts keys that share a code: Return is 28 (0x1C), the keypad's Enter
    // 0x11C.
    int pc;
    int key;
    // Tells apart rows with the same toolkit key, as Key_Slash of the main block (0x70038) and of
    // the keypad (0x70054).
    bool keypad = false;
};

// Searched from the top, so gaps in the usages do no harm but order matters. The last two rows
// repeat the usages of the Meta keys for toolkits that report Super instead: a scan code stops at
// the earlier Meta rows, and these two are reached by the toolkit key.
constexpr PhysicalKey kPhysical[] = {
    {0x70004, 30, 30, Qt::Key_A},  {0x70005, 48, 48, Qt::Key_B},  {0x70006, 46, 46, Qt::Key_C},
    {0x70007, 32, 32, Qt::Key_D},  {0x70008, 18, 18, Qt::Key_E},  {0x70009, 33, 33, Qt::Key_F},
    {0x7000A, 34, 34, Qt::Key_G},  {0x7000B, 35, 35, Qt::Key_H},  {0x7000C, 23, 23, Qt::Key_I},
    {0x7000D, 36, 36, Qt::Key_J},  {0x7000E, 37, 37, Qt::Key_K},  {0x7000F, 38, 38, Qt::Key_L},
    {0x70010, 50, 50, Qt::Key_M},  {0x70011, 49, 49, Qt::Key_N},  {0x70012, 24, 24, Qt::Key_O},
    {0x70013, 25, 25, Qt::Key_P},  {0x70014, 16, 16, Qt::Key_Q},  {0x70015, 19, 19, Qt::Key_R},
    {0x70016, 31, 31, Qt::Key_S},  {0x70017, 20, 20, Qt::Key_T},  {0x70018, 22, 22, Qt::Key_U},
    {0x70019, 47, 47, Qt::Key_V},  {0x7001A, 17, 17, Qt::Key_W},  {0x7001B, 45, 45, Qt::Key_X},
    {0x7001C, 21, 21, Qt::Key_Y},  {0x7001D, 44, 44, Qt::Key_Z},
    {0x7001E, 2, 2, Qt::Key_1},    {0x7001F, 3, 3, Qt::Key_2},    {0x70020, 4, 4, Qt::Key_3},
    {0x70021, 5, 5, Qt::Key_4},    {0x70022, 6, 6, Qt::Key_5},    {0x70023, 7, 7, Qt::Key_6},
    {0x70024, 8, 8, Qt::Key_7},    {0x70025, 9, 9, Qt::Key_8},    {0x70026, 10, 10, Qt::Key_9},
    {0x70027, 11, 11, Qt::Key_0},
    {0x70028, 28, 28, Qt::Key_Return},        {0x70029, 1, 1, Qt::Key_Escape},
    {0x7002A, 14, 14, Qt::Key_Backspace},     {0x7002B, 15, 15, Qt::Key_Tab},
    {0x7002C, 57, 57, Qt::Key_Space},         {0x7002D, 12, 12, Qt::Key_Minus},
    {0x7002E, 13, 13, Qt::Key_Equal},         {0x7002F, 26, 26, Qt::Key_BracketLeft},
    {0x70030, 27, 27, Qt::Key_BracketRight},  {0x70031, 43, 43, Qt::Key_Backslash},
    {0x70033, 39, 39, Qt::Key_Semicolon},     {0x70034, 40, 40, Qt::Key_Apostrophe},
    {0x70035, 41, 41, Qt::Key_QuoteLeft},     {0x70036, 51, 51, Qt::Key_Comma},
    {0x70037, 52, 52, Qt::Key_Period},        {0x70038, 53, 53, Qt::Key_Slash},
    {0x70039, 58, 58, Qt::Key_CapsLock},
    {0x7003A, 59, 59, Qt::Key_F1},   {0x7003B, 60, 60, Qt::Key_F2},   {0x7003C, 61, 61, Qt::Key_F3},
    {0x7003D, 62, 62, Qt::Key_F4},   {0x7003E, 63, 63, Qt::Key_F5},   {0x7003F, 64, 64, Qt::Key_F6},
    {0x70040, 65, 65, Qt::Key_F7},   {0x70041, 66, 66, Qt::Key_F8},   {0x70042, 67, 67, Qt::Key_F9},
    {0x70043, 68, 68, Qt::Key_F10},  {0x70044, 87, 87, Qt::Key_F11},  {0x70045, 88, 88, Qt::Key_F12},
    {0x70046, 99, 0x137, Qt::Key_Print},      {0x70047, 70, 70, Qt::Key_ScrollLock},
    {0x70048, 119, 0x45, Qt::Key_Pause},      {0x70049, 110, 0x152, Qt::Key_Insert},
    {0x7004A, 102, 0x147, Qt::Key_Home},      {0x7004B, 104, 0x149, Qt::Key_PageUp},
    {0x7004C, 111, 0x153, Qt::Key_Delete},    {0x7004D, 107, 0x14F, Qt::Key_End},
    {0x7004E, 109, 0x151, Qt::Key_PageDown},  {0x7004F, 106, 0x14D, Qt::Key_Right},
    {0x70050, 105, 0x14B, Qt::Key_Left},      {0x70051, 108, 0x150, Qt::Key_Down},
    {0x70052, 103, 0x148, Qt::Key_Up},        {0x70053, 69, 0x145, Qt::Key_NumLock},
    {0x70054, 98, 0x135, Qt::Key_Slash, true},    {0x70055, 55, 55, Qt::Key_Asterisk, true},
    {0x70056, 74, 74, Qt::Key_Minus, true},       {0x70057, 78, 78, Qt::Key_Plus, true},
    {0x70058, 96, 0x11C, Qt::Key_Enter, true},
    {0x70059, 79, 79, Qt::Key_1, true},  {0x7005A, 80, 80, Qt::Key_2, true},
    {0x7005B, 81, 81, Qt::Key_3, true},  {0x7005C, 75, 75, Qt::Key_4, true},
    {0x7005D, 76, 76, Qt::Key_5, true},  {0x7005E, 77, 77, Qt::Key_6, true},
    {0x7005F, 71, 71, Qt::Key_7, true},  {0x70060, 72, 72, Qt::Key_8, true},
    {0x70061, 73, 73, Qt::Key_9, true},  {0x70062, 82, 82, Qt::Key_0, true},
    {0x70063, 83, 83, Qt::Key_Period, true},
    {0x70068, 183, 0x64, Qt::Key_F13},  {0x70069, 184, 0x65, Qt::Key_F14},
    {0x7006A, 185, 0x66, Qt::Key_F15},  {0x7006B, 186, 0x67, Qt::Key_F16},
    {0x7006C, 187, 0x68, Qt::Key_F17},  {0x7006D, 188, 0x69, Qt::Key_F18},
    {0x7006E, 189, 0x6A, Qt::Key_F19},  {0x7006F, 190, 0x6B, Qt::Key_F20},
    {0x70070, 191, 0x6C, Qt::Key_F21},  {0x70071, 192, 0x6D, Qt::Key_F22},
    {0x70072, 193, 0x6E, Qt::Key_F23},  {0x70073, 194, 0x76, Qt::Key_F24},
    // The left modifiers come first, so that the toolkit key alone names the left one.
    {0x700E0, 29, 29, Qt::Key_Control},     {0x700E1, 42, 42, Qt::Key_Shift},
    {0x700E2, 56, 56, Qt::Key_Alt},         {0x700E3, 125, 0x15B, Qt::Key_Meta},
    {0x700E4, 97, 0x11D, Qt::Key_Control},  {0x700E5, 54, 54, Qt::Key_Shift},
    {0x700E6, 100, 0x138, Qt::Key_Alt},     {0x700E7, 126, 0x15C, Qt::Key_Meta},
    {0x700E3, 125, 0x15B, Qt::Key_Super_L}, {0x700E7, 126, 0x15C, Qt::Key_Super_R},
};

// The same key has different numbers: right Control is 0x11D on Windows and 97 + 8 = 105
// elsewhere.
int platformCode(const PhysicalKey &row)
{
#ifdef Q_OS_WIN
    return row.pc;
#else
    return row.evdev + 8;   // X and Wayland number keys from 8
#endif
}

} // namespace

// The scan code goes first because it names the place whatever the layout: on a French keyboard
// the key right of Tab gives Key_A, yet its code still finds 0x70014, the US Q. Gives 0 when
// neither search finds a row.
std::int64_t usageOf(quint32 nativeScanCode, int key, bool keypad)
{
    // Zero means the event carries no native code, as with events made by a program.
    if (nativeScanCode != 0) {
        for (const PhysicalKey &row : kPhysical) {
            // Under X, code 38 meets the row with evdev 30 and gives 0x70004.
            if (quint32(platformCode(row)) == nativeScanCode)
                return row.usage;
        }
    }
    // Reached also when a code has no row. The keypad flag must match: Key_1 gives 0x70059 with it
    // and 0x7001E without. Key_Control gives the left one, 0x700E0, as the side is not known here.
    for (const PhysicalKey &row : kPhysical) {
        if (row.key == key && row.keypad == keypad)
            return row.usage;
    }
    return 0;
}

// `usage` follows the key's place and `logical` what it types, so the two can differ on layouts
// other than US.
KeyStroke keyStrokeOf(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers held = event.modifiers();
    KeyStroke stroke;
    stroke.usage = usageOf(event.nativeScanCode(), event.key(), held.testFlag(Qt::KeypadModifier));
    stroke.ctrl = held.testFlag(Qt::ControlModifier);
    stroke.shift = held.testFlag(Qt::ShiftModifier);
    stroke.alt = held.testFlag(Qt::AltModifier);
    stroke.win = held.testFlag(Qt::MetaModifier);
    const int key = event.key();
    // 0x10FFFF is the last Unicode code point, and Qt numbers keys that type nothing from
    // 0x01000000. Escape, 0x01000000, becomes kNamedKeyBase + 0x01000000; a key of zero or below
    // becomes the base itself.
    if (key <= 0 || key > 0x10FFFF) {
        stroke.logical = kNamedKeyBase + (key > 0 ? key : 0);
        return stroke;
    }
    // A character key names the character it types without Shift: with Shift held the toolkit
    // gives the shifted one ("!" for 1), so the physical key's own character stands in.
    const KeyRow *row = keyRow(stroke.usage);
    // The row may be null for an unknown usage, and a label of several letters is a name and not a
    // character; in both cases the toolkit's key is kept.
    const bool oneCharacter = row && row->types && row->label.size() == 1;
    const char32_t character = stroke.shift && oneCharacter ? row->label.at(0).unicode() : char32_t(key);
    // Qt gives Key_A, 0x41, with or without Shift; lowered to 0x61, both strokes have the same
    // logical key and differ in `shift`. With Shift and 1, the key is 0x21, the label "1" takes
    // its place, and the result is 0x31.
    stroke.logical = QChar::toLower(character);
    return stroke;
}

} // namespace tarvolin
