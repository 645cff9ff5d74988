// MessageMenus: the menus of one message that the chat pane opens: at the pointer, with the
// pane's own entries first (the toolbar's "More" gives none), and the action sheet. Each
// completes when it has closed.
#pragma once

#include "api/models/message.h"
#include "ui/menus/message_action.h"

#include <QList>
#include <QPoint>

#include <QCoroTask>

namespace tarvolin {

class MessageMenus
{
public:
    virtual ~MessageMenus() = default;

    virtual QCoro::Task<> show(const Message &message, QPoint position, QList<MessageAction> pointer) = 0;
    virtual QCoro::Task<> sheet(const Message &message) = 0;
};

} // namespace tarvolin
