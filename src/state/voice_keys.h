// The voice actions that can be bound to keys, and the key combination of one binding.
#pragma once

#include "state/named_enum.h"

#include <QString>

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

    // The same key with the same modifiers: by usage when both know theirs, else by logical id.
    // The label takes no part.
    friend bool operator==(const Hotkey &a, const Hotkey &b);
};

} // namespace tarvolin
