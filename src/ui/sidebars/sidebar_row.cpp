/*
 * Chooses what stands at the end of a sidebar row, from its arguments alone. hoverActions lists
 * the icon buttons; the mark functions test their conditions in order of priority and return the
 * first that holds. They take actionsShown from the caller and do not work it out themselves.
 */
#include "ui/sidebars/sidebar_row.h"

namespace tarvolin {

QList<RowAction> hoverActions(const SidebarRow &row, bool hovered)
{
    QList<RowAction> actions;
    const bool category = row.kind == SidebarRow::Kind::Category;
    if (!category && row.kind != SidebarRow::Kind::Text && row.kind != SidebarRow::Kind::Voice)
        return actions;
    const bool visible = hovered || row.look.selected;
    if (row.hasChat && hovered)
        actions.append(RowAction::Chat);
    if (row.canInvite && visible)
        actions.append(RowAction::Invite);
    if (row.canManage && visible)
        actions.append(RowAction::Settings);
    // Depends on neither hover nor selection, so a category with canCreate never gets an empty
    // list.
    if (category && row.canCreate)
        actions.append(RowAction::Create);
    return actions;
}

RowMark textMark(int mentions, bool actionsShown, bool draft)
{
    // Mentions outrank the strip: 3 mentions keep their badge under the pointer. voiceMark tests
    // these two the other way round.
    if (mentions > 0)
        return RowMark::Badge;
    if (actionsShown)
        return RowMark::Actions;
    return draft ? RowMark::Draft : RowMark::None;
}

RowMark voiceMark(bool actionsShown, int mentions, bool limited)
{
    if (actionsShown)
        return RowMark::Actions;
    if (mentions > 0)
        return RowMark::Badge;
    return limited ? RowMark::Count : RowMark::None;
}

RowMark conversationMark(int mentionsShown, bool inCall, bool draft)
{
    if (mentionsShown > 0)
        return RowMark::Badge;
    if (inCall)
        return RowMark::Phone;
    return draft ? RowMark::Draft : RowMark::None;
}

} // namespace tarvolin
