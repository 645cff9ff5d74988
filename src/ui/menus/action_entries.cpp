/*
 * Flattens groups of message actions into one list of entries, with separators placed so that
 * empty groups leave no trace.
 */
#include "ui/menus/action_entries.h"

namespace tarvolin {

namespace {
ActionEntry separator()
{
    return {ActionEntry::Kind::Separator, {}};
}

void addItems(QList<ActionEntry> &entries, const QList<MessageAction> &actions)
{
    for (const MessageAction &action : actions)
        entries.append({ActionEntry::Kind::Item, action});
}
}  // namespace

// With one action before, a quick row and the groups [] and [B], the result is action, separator,
// quick row, separator, B.
QList<ActionEntry> menuEntries(const QList<MessageAction> &before, bool hasQuick, const QList<ActionGroup> &groups)
{
    QList<ActionEntry> entries;
    addItems(entries, before);
    const bool groupsFollow = std::any_of(groups.cbegin(), groups.cend(), [](const ActionGroup &group) {
        return !group.isEmpty();
    });
    if (!before.isEmpty() && (hasQuick || groupsFollow))
        entries.append(separator());
    if (hasQuick)
        entries.append({ActionEntry::Kind::QuickRow, {}});
    bool first = true;
    for (const ActionGroup &group : groups) {
        if (group.isEmpty())
            continue;
        // Without a quick row, the first group needs no separator here: any needed after the
        // leading actions was added above.
        if (!first || hasQuick)
            entries.append(separator());
        first = false;
        addItems(entries, group);
    }
    return entries;
}

// Unlike in the menu, the first group that isn't empty gets a separator above it too.
QList<ActionEntry> sheetEntries(bool hasQuick, const QList<ActionGroup> &groups)
{
    QList<ActionEntry> entries;
    if (hasQuick)
        entries.append({ActionEntry::Kind::QuickRow, {}});
    for (const ActionGroup &group : groups) {
        if (group.isEmpty())
            continue;
        entries.append(separator());
        addItems(entries, group);
    }
    return entries;
}

} // namespace tarvolin
