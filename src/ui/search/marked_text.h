// Where a search's words occur in a hit's text, ignoring letter case, for marking them.
#pragma once

#include <QList>
#include <QString>

namespace tarvolin {

struct MarkedRange
{
    qsizetype start = 0;
    qsizetype length = 0;

    bool operator==(const MarkedRange &) const = default;
};

// Every occurrence of `query` in `text`, left to right and never overlapping. Letter case is
// folded one character at a time by the simple lower-case mapping into a character of the same
// length, so that a position found in the folded text is the same position in `text`.
QList<MarkedRange> markedRanges(const QString &text, const QString &query);

} // namespace tarvolin
