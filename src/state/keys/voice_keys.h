// The voice actions that can be bound to keys, and the key combination of one binding.
#pragma once

#include "state/named_enum.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tarvolin {

enum class VoiceKey { Talk, Mute, Deafen, Mode };

template<>
struct EnumNames<VoiceKey>
{
    static constexpr std::array names{"talk", "mute", "deafen", "mode"};
};

inline constexpr std::array kVoiceKeys{VoiceKey::Talk, VoiceKey::Mute, VoiceKey::Deafen,
                                       VoiceKey::Mode};

// One key press or release as the bindings see it: the physical key as a USB HID usage (0 when
// unknown), the logical key id, and the modifiers held at the time, either side.
struct KeyStroke
{
    std::int64_t usage = 0;
    std::int64_t logical = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool win = false;
};

// What the key table knows of a physical key: its display name, whether it types text, and its
// Windows virtual-key code.
struct KeyRow
{
    QString label;
    bool types = false;
    int vk = 0;
};

// The table's row of a USB HID usage; none for a key outside the table.
const KeyRow *keyRow(std::int64_t usage);

// Logical ids of keys that type no character start here, above every code point; the toolkit's
// own key code follows.
inline constexpr std::int64_t kNamedKeyBase = std::int64_t(1) << 32;

// A key combination: the physical key as a USB HID usage (0 when unknown), the UI toolkit's
// logical key id, the modifiers that must be held, and the key's display label.
struct Hotkey
{
    std::int64_t usage = 0;
    std::int64_t logical = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool win = false;
    QString label;

    // The stored form: usage, logical id, flags (1 ctrl, 2 shift, 4 alt, 8 win) and label, joined
    // by ":"; for example "458766:107:3:K".
    QString encode() const;
    // None for no text or fewer than four parts; numbers that do not parse read as 0, and the
    // label is the rest of the text, colons included.
    static std::optional<Hotkey> decode(const std::optional<QString> &text);
    // The older stored form of the talk key, a bare logical key id: a binding without modifiers,
    // or none when no key has that id.
    static std::optional<Hotkey> ofLogical(std::optional<std::int64_t> logical);
    // The display name of a logical key, a single character upper-cased; empty for no known key.
    static QString labelOf(std::int64_t logical);

    // The binding of a key press: none for a key without a name, and, unless `bare` (the talk
    // key, which may be a modifier alone and records no modifiers), none for a modifier key.
    static std::optional<Hotkey> pressed(const KeyStroke &stroke, bool bare);
    // The key test (by usage when known, else by logical id), and with `exact` the four
    // modifiers as well.
    bool matches(const KeyStroke &stroke, bool exact = true) const;

    // The modifiers in display order (Ctrl, Alt, Shift, Win), then the label.
    QStringList caps() const;
    // The caps joined by " + ", for example "Ctrl + Shift + K".
    QString spoken() const { return caps().join(QStringLiteral(" + ")); }
    // The binding would type text into a text field.
    bool types() const;

    // The same key with the same modifiers: by usage when both know theirs, else by logical id.
    // The label takes no part.
    friend bool operator==(const Hotkey &a, const Hotkey &b);
};

// Equal hotkeys may know their key by different numbers (a usage on one side, only a logical id
// on the other), so the hash covers only what equality always compares: the modifiers.
std::size_t qHash(const Hotkey &key, std::size_t seed = 0);

} // namespace tarvolin
