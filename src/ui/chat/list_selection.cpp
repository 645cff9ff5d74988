/*
 * Holds where a selection began and where it reaches, and looks up the rows only when asked. begin
 * sets both ends, extend moves the second, spanIn puts them in list order, and rangeIn cuts that
 * span down to one row.
 */
#include "ui/chat/list_selection.h"

namespace tarvolin {

void ListSelection::begin(End at)
{
    m_anchor = at;
    m_focus = std::move(at);
}

void ListSelection::extend(End to)
{
    if (m_anchor)
        m_focus = std::move(to);
}

void ListSelection::clear()
{
    m_anchor.reset();
    m_focus.reset();
}

bool ListSelection::isEmpty() const
{
    return !m_anchor || !m_focus || *m_anchor == *m_focus;
}

std::optional<ListSelection::Span>
ListSelection::spanIn(const std::function<qsizetype(const QString &key)> &rowOf) const
{
    if (isEmpty())
        return std::nullopt;
    const qsizetype anchorRow = rowOf(m_anchor->key);
    const qsizetype focusRow = rowOf(m_focus->key);
    if (anchorRow < 0 || focusRow < 0)
        return std::nullopt;
    Span span{anchorRow, m_anchor->spot, focusRow, m_focus->spot};
    // After an upward drag the focus comes first. Rows are compared before spots, so spots matter
    // only within one row.
    if (std::pair(focusRow, m_focus->spot) < std::pair(anchorRow, m_anchor->spot))
        span = Span{focusRow, m_focus->spot, anchorRow, m_anchor->spot};
    return span;
}

std::optional<TileRange> ListSelection::rangeIn(const Span &span, qsizetype row, TileSpot rowEnd)
{
    if (row < span.firstRow || row > span.lastRow)
        return std::nullopt;
    // For a span over rows 2 to 4, row 3 runs from its start to rowEnd.
    const TileSpot from = row == span.firstRow ? span.first : TileSpot{};
    const TileSpot to = row == span.lastRow ? span.last : rowEnd;
    if (!(from < to))
        return std::nullopt;
    return TileRange{from, to};
}

} // namespace tarvolin
