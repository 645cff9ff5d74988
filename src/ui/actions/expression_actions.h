// ExpressionActions: the pickers the composer and the message menus open: the emoji, sticker and
// GIF picker, the full reaction picker and the game-time question. Each is offered only while its
// `can…` is true; its `open…` is never called otherwise.
#pragma once

#include "api/models/message.h"

#include <QString>

#include <QCoroTask>

#include <optional>

class QWidget;

namespace tarvolin {

class ExpressionActions
{
public:
    virtual ~ExpressionActions() = default;

    // The emoji, sticker and GIF picker at its button.
    virtual bool canOpenPicker() const { return false; }
    virtual void openPicker(QWidget *anchor) { Q_UNUSED(anchor) }

    // Every reaction to choose from for the message, at `anchor`.
    virtual bool canPickReaction() const { return false; }
    virtual void pickReaction(const Message &message, QWidget *anchor) { Q_UNUSED(message) Q_UNUSED(anchor) }

    // The game-time question: a time token, or none when cancelled.
    virtual bool canPickGameTime() const { return false; }
    virtual QCoro::Task<std::optional<QString>> pickGameTime(QWidget *context);
};

} // namespace tarvolin
