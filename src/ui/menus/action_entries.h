// The entries of a context menu or an action sheet in display order: where the separators go
// between the pointer's own entries, the quick-reaction row and the groups.
#pragma once

#include "ui/menus/message_action.h"

namespace tarvolin {

enum class ActionForm { Menu, Sheet };

struct ActionEntry {
    enum class Kind { Item, Separator, QuickRow };
    Kind kind;
    MessageAction action;   // for an item
};

// Menu: the `before` items; a separator when anything follows them; the quick row; each group
// after a separator when it is not the first or a quick row came before it. Empty groups draw
// nothing.
QList<ActionEntry> menuEntries(const QList<MessageAction> &before, bool hasQuick, const QList<ActionGroup> &groups);
// Sheet: the quick row, then each group after a divider.
QList<ActionEntry> sheetEntries(bool hasQuick, const QList<ActionGroup> &groups);

} // namespace tarvolin
