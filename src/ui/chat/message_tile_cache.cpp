/*
 * Keeps a slot for each row, with a tile that may be null and the spoilers revealed there, and a
 * span from m_low to m_high outside which no tile is held. Inserting and removing rows shift that
 * span along with the slots, and the sweeps walk only the span. It may cover empty slots, and
 * m_low above m_high means that no tile is held.
 */
#include "ui/chat/message_tile_cache.h"

#include <algorithm>

namespace tarvolin {

void MessageTileCache::reset(qsizetype rows)
{
    m_slots.clear();
    m_slots.resize(std::size_t(rows));
    m_low = 0;
    m_high = -1;
}

void MessageTileCache::insert(qsizetype first, qsizetype count)
{
    std::vector<Slot> fresh(static_cast<std::size_t>(count));
    m_slots.insert(m_slots.begin() + first, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    // With a span of 5 to 9, three rows inserted at 5 shift it to 8 to 12; inserted at 7, they
    // widen it to 5 to 12.
    if (first <= m_low) {
        m_low += count;
        m_high += count;
    } else if (first <= m_high) {
        m_high += count;
    }
}

void MessageTileCache::remove(qsizetype row)
{
    m_slots.erase(m_slots.begin() + row);
    if (row < m_low) {
        --m_low;
        --m_high;
    } else if (row <= m_high) {
        --m_high;
    }
}

MessageTile *MessageTileCache::tile(qsizetype row) const
{
    return m_slots[std::size_t(row)].tile.get();
}

MessageTile &MessageTileCache::hold(qsizetype row, std::unique_ptr<MessageTile> tile)
{
    // An empty span may have leftover bounds, so it restarts at this row instead of stretching
    // from them.
    if (m_low > m_high) {
        m_low = m_high = row;
    } else {
        m_low = std::min(m_low, row);
        m_high = std::max(m_high, row);
    }
    m_slots[std::size_t(row)].tile = std::move(tile);
    return *m_slots[std::size_t(row)].tile;
}

void MessageTileCache::drop(qsizetype row)
{
    // The span is left as it is; only keepOnly narrows it.
    if (row >= 0 && row < qsizetype(m_slots.size()))
        m_slots[std::size_t(row)].tile.reset();
}

void MessageTileCache::dropAll()
{
    keepOnly(0, -1);
}

void MessageTileCache::dropWhere(const std::function<bool(qsizetype, const MessageTile &)> &drops)
{
    for (qsizetype row = m_low; row <= m_high; ++row) {
        std::unique_ptr<MessageTile> &tile = m_slots[std::size_t(row)].tile;
        if (tile && drops(row, *tile))
            tile.reset();
    }
}

void MessageTileCache::keepOnly(qsizetype first, qsizetype last)
{
    for (qsizetype row = m_low; row <= m_high; ++row) {
        if (row < first || row > last)
            m_slots[std::size_t(row)].tile.reset();
    }
    // Ranges that don't meet leave an empty span: 5 to 9 cut to 20 to 30 gives 20 and 9.
    m_low = std::max(m_low, first);
    m_high = std::min(m_high, last);
}

qsizetype MessageTileCache::kept() const
{
    qsizetype count = 0;
    for (qsizetype row = m_low; row <= m_high; ++row)
        count += m_slots[std::size_t(row)].tile ? 1 : 0;
    return count;
}

} // namespace tarvolin
