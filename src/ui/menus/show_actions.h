// Opening a list of actions: as a menu at the pointer, as a sheet from the bottom of the window,
// or in the form the window's width calls for. Each completes once the menu or sheet has closed
// and the chosen action, if any, has run; closing without a choice runs nothing.
#pragma once

#include "ui/menus/action_entries.h"

#include <QPoint>

#include <QCoroTask>

namespace tarvolin {

// `position` is the pointer's, in global coordinates; `before` goes above everything else.
QCoro::Task<> showActionMenu(QWidget *context, QPoint position, QList<ActionGroup> groups,
                             QList<MessageAction> before = {}, std::optional<QuickReactions> quick = {});
QCoro::Task<> showActionSheet(QWidget *context, QList<ActionGroup> groups, QuickReactions quick);

// A sheet on a narrow window, else a menu at the pointer.
ActionForm actionFormFor(int windowWidth);
// In the form for the context's window; on a sheet the `before` entries make the first group.
QCoro::Task<> showActions(QWidget *context, QPoint position, QList<ActionGroup> groups,
                          QList<MessageAction> before = {}, std::optional<QuickReactions> quick = {});

} // namespace tarvolin
