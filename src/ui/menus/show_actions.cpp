/*
 * Builds one flat entry list from the groups, the leading entries and the optional quick
 * reactions, shows it as a popup menu or a sheet, and suspends until it closes. Both forms end in
 * runChosen, which runs the picked action only after the chooser has closed. showActions takes the
 * form from the width of the context's window, and a null context ends the call with nothing
 * shown.
 */
#include "ui/menus/show_actions.h"

#include "ui/common/width_bands.h"
#include "ui/menus/action_menu.h"
#include "ui/menus/action_sheet.h"

#include <QPointer>

namespace tarvolin {

namespace {

// Waits for `chooser` to close, then runs what was chosen.
QCoro::Task<> runChosen(ActionChooser *chooser)
{
    // The chooser can be destroyed while this coroutine waits, so it is held weakly and checked
    // before deleteLater.
    QPointer<ActionChooser> held(chooser);
    const ActionChooser::Choice choice = co_await ActionChooser::closing(chooser);
    if (held)
        held->deleteLater();
    if (choice)
        choice();
}

QCoro::Task<> openSheet(QWidget *context, QList<ActionGroup> groups, std::optional<QuickReactions> quick)
{
    if (!context)
        co_return;
    const QList<ActionEntry> entries = sheetEntries(quick.has_value(), groups);
    auto *sheet = new ActionSheet(context, entries, quick);
    co_await runChosen(sheet);
}

}  // namespace

QCoro::Task<> showActionMenu(QWidget *context, QPoint position, QList<ActionGroup> groups,
                             QList<MessageAction> before, std::optional<QuickReactions> quick)
{
    if (!context)
        co_return;
    const QList<ActionEntry> entries = menuEntries(before, quick.has_value(), groups);
    auto *menu = new ActionMenu(context, position, entries, quick);
    menu->show();
    menu->list()->setFocus(Qt::PopupFocusReason);
    co_await runChosen(menu);
}

QCoro::Task<> showActionSheet(QWidget *context, QList<ActionGroup> groups, QuickReactions quick)
{
    std::optional<QuickReactions> row(std::move(quick));
    co_await openSheet(context, std::move(groups), std::move(row));
}

ActionForm actionFormFor(int windowWidth)
{
    return width_bands::isNarrow(windowWidth) ? ActionForm::Sheet : ActionForm::Menu;
}

QCoro::Task<> showActions(QWidget *context, QPoint position, QList<ActionGroup> groups,
                          QList<MessageAction> before, std::optional<QuickReactions> quick)
{
    if (!context)
        co_return;
    if (actionFormFor(context->window()->width()) == ActionForm::Menu) {
        co_await showActionMenu(context, position, std::move(groups), std::move(before), std::move(quick));
        co_return;
    }
    // The leading entries become a group of their own on a sheet; without the check an empty list
    // would put an empty group first.
    if (!before.isEmpty())
        groups.prepend(before);
    co_await openSheet(context, std::move(groups), std::move(quick));
}

} // namespace tarvolin
