// ListSelection: the text selected in the message list, from the place where a press began to
// the place the pointer went, across rows. Its ends are held by message key and text place, so
// rows laid out again, dropped from the cache or moved by arriving messages keep it.
#pragma once

#include "ui/chat/message_tile.h"

#include <QString>

#include <functional>
#include <optional>

namespace tarvolin {

class ListSelection
{
public:
    struct End
    {
        QString key;   // the message key of the row
        TileSpot spot;
        bool operator==(const End &) const = default;
    };
    // The ends as they stand in the list now, the earlier one first.
    struct Span
    {
        qsizetype firstRow;
        TileSpot first;
        qsizetype lastRow;
        TileSpot last;
    };

    void begin(End at);
    void extend(End to);
    void clear();
    // Whether anything is selected: a press that has not moved selects nothing.
    bool isEmpty() const;

    // Where the ends stand; none when nothing is selected or a row of an end has gone.
    // `rowOf` gives the row of a message key, -1 when there is none.
    std::optional<Span> spanIn(const std::function<qsizetype(const QString &key)> &rowOf) const;
    // What of row `row`, whose text ends at `rowEnd`, the span covers; none for nothing.
    static std::optional<TileRange> rangeIn(const Span &span, qsizetype row, TileSpot rowEnd);

private:
    std::optional<End> m_anchor;
    std::optional<End> m_focus;
};

} // namespace tarvolin
