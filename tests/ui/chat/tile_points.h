// Where a part of a message's tile stands in the list, found by scanning the message's row.
#pragma once

#include "ui/chat/message_list_view.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

namespace tarvolin {

// The first point of the message's row where `wanted` holds for the part under it.
template <typename Wanted>
std::optional<QPoint> pointWhere(const MessageListView &list, const QString &messageId, Wanted wanted)
{
    const std::optional<QRect> row = list.rowRect(messageId);
    if (!row)
        return std::nullopt;
    for (int y = row->top(); y < row->bottom(); y += 2) {
        for (int x = 0; x < row->width(); x += 4) {
            const auto target = list.targetAt({x, y});
            if (target && target->first == messageId && wanted(target->second))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

inline std::optional<QPoint> pointOfPart(const MessageListView &list, const QString &messageId,
                                         TileTarget::Kind kind)
{
    return pointWhere(list, messageId, [kind](const TileTarget &target) { return target.kind == kind; });
}

} // namespace tarvolin
