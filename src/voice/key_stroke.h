// How a key event of the toolkit becomes the key stroke the bindings compare: the physical key
// from the platform's scan code (or, where the platform gives none, from the toolkit's key), the
// logical key id and the modifiers held.
#pragma once

#include "state/keys/voice_keys.h"

#include <QtGlobal>

#include <cstdint>

class QKeyEvent;

namespace tarvolin {

// The USB HID usage of the key with the platform's scan code `nativeScanCode` (0: none given),
// else of the toolkit key `key` (`keypad`: it came from the keypad); 0 when neither is known.
std::int64_t usageOf(quint32 nativeScanCode, int key, bool keypad);

KeyStroke keyStrokeOf(const QKeyEvent &event);

} // namespace tarvolin
