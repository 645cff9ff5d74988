// The main window's two keys: Control+K or Meta+K opens the quick switcher, Control+F or Meta+F
// the message search. Each needs exactly its own modifier held.
#pragma once

#include <Qt>

namespace tarvolin {

enum class ShellShortcut { None, Switcher, Search };

ShellShortcut shellShortcut(int key, Qt::KeyboardModifiers modifiers);

} // namespace tarvolin
