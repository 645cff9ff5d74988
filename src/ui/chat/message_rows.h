// MessageRows: the message list's rows as the controllers of the list see them: where they stand
// in the viewport, their messages and their laid-out tiles.
#pragma once

#include "state/store/message_list.h"
#include "ui/chat/list_top.h"
#include "ui/chat/message_list_layout.h"
#include "ui/chat/message_tile.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarvolin {

class MessageRows
{
public:
    // The items in view, placed anew when something changed; item 0 is the top block, item i
    // the message of row i - 1.
    virtual const std::vector<MessageListLayout::Placed> &placedItems() const = 0;
    virtual int itemHeight(qsizetype item) const = 0;
    // Valid until the store's list changes.
    virtual HeldMessage messageAt(qsizetype row) const = 0;
    // The row's tile while one is kept; null otherwise.
    virtual const MessageTile *tileAt(qsizetype row) const = 0;
    // A tile laid out for one use, for a row that keeps none.
    virtual std::unique_ptr<MessageTile> passingTile(qsizetype row) const = 0;
    // -1 when no row has the key.
    virtual qsizetype rowOfKey(const QString &key) const = 0;
    // Scrolls by `dy` pixels, positive towards the newest end.
    virtual void scrollRows(int dy) = 0;
    // The key of the row with the keyboard's focus while the list has it.
    virtual std::optional<QString> focusedKey() const = 0;
    // Whether pressing the part does something; the pointer turns into a hand only over those.
    virtual bool leadsSomewhere(const TileTarget &target) const = 0;
    // The part of the top block under `point` of the viewport.
    virtual std::optional<ListTop::Part> topPartAt(QPoint point) const = 0;

    // The message row under `point` of the viewport, and the top of the row there.
    virtual std::optional<std::pair<qsizetype, int>> rowAt(QPoint point) const = 0;

protected:
    ~MessageRows() = default;
};

} // namespace tarvolin
