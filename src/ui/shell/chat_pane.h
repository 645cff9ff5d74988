// The chat pane as the shell shows it: the message list with the composer under it, the message
// menus, and the dialogs the pane opens (search, notifications, pictures, reactions, profiles).
#pragma once

#include "ui/chat/chat_view.h"

namespace tarvolin {

class Shell;

ChatView *makeChatPane(Shell &shell, ChatView::Inputs inputs, QWidget *parent);

} // namespace tarvolin
