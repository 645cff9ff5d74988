// MessageTileCache: the laid-out tiles of the message list's rows, held only for the rows near the
// viewport, and the spoilers the reader revealed in each row, which outlive the row's tile. It
// follows the rows as they arrive and go; dropping and trimming cost the tiles held, not the rows.
#pragma once

#include "ui/chat/message_tile.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace tarvolin {

class MessageTileCache
{
public:
    using Revealed = std::array<RevealedSpoilers, 2>;   // by TextPart

    void reset(qsizetype rows);
    void insert(qsizetype first, qsizetype count);
    void remove(qsizetype row);

    // The row's tile; null while none is held.
    MessageTile *tile(qsizetype row) const;
    MessageTile &hold(qsizetype row, std::unique_ptr<MessageTile> tile);
    void drop(qsizetype row);
    void dropAll();
    // Drops the held tiles for which `drops` holds.
    void dropWhere(const std::function<bool(qsizetype row, const MessageTile &tile)> &drops);
    // Drops every tile outside rows `first` to `last`.
    void keepOnly(qsizetype first, qsizetype last);
    qsizetype kept() const;

    Revealed &revealed(qsizetype row) { return m_slots[std::size_t(row)].revealed; }
    const Revealed &revealed(qsizetype row) const { return m_slots[std::size_t(row)].revealed; }

private:
    struct Slot {
        std::unique_ptr<MessageTile> tile;
        Revealed revealed;
    };

    std::vector<Slot> m_slots;
    // No row outside these holds a tile.
    qsizetype m_low = 0;
    qsizetype m_high = -1;
};

} // namespace tarvolin
