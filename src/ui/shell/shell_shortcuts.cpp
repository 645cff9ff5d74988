#include "ui/shell/shell_shortcuts.h"

namespace tarvolin {

ShellShortcut shellShortcut(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag says where a key is, not what the user holds.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (held != Qt::ControlModifier && held != Qt::MetaModifier)
        return ShellShortcut::None;
    switch (key) {
    case Qt::Key_K:
        return ShellShortcut::Switcher;
    case Qt::Key_F:
        return ShellShortcut::Search;
    default:
        return ShellShortcut::None;
    }
}

} // namespace tarvolin
