// TilePart: one kind of piece a message tile is made of (its text, a picture, a link preview, the
// reactions, ...). Each lays itself out below the piece before it, once per width, and paints and
// answers the pointer from that same layout.
#pragma once

#include "api/models/message.h"
#include "ui/chat/message_tile.h"
#include "ui/common/chat_paint.h"

#include <QPoint>
#include <QRect>
#include <QStaticText>

#include <optional>

class QPainter;

namespace tarvolin {

class PictureCache;

// Where the pieces of a tile stand across its row.
struct TileColumn {
    int x = 0;          // the left of the content, right of the avatar's column
    int width = 0;      // of the content
    int rowWidth = 0;   // of the whole row
};

// What one painting of the tile knows besides the layout.
struct PieceState {
    bool active = false;   // the pointer is over the tile, it has focus or a menu of it is open
    PictureCache &pictures;
    const std::optional<TileRange> &selected;
};

class TilePart
{
public:
    explicit TilePart(const TileInputs &in) : m_in(in) {}
    virtual ~TilePart() = default;
    TilePart(const TilePart &) = delete;
    TilePart &operator=(const TilePart &) = delete;

    // Lays the piece out from `y` down, all relative to the top of the row; where the next starts.
    virtual int layOut(const TileColumn &column, int y) = 0;
    virtual void paint(QPainter *painter, const PieceState &state) const = 0;
    // `point` relative to the top of the row; none where the piece does nothing.
    virtual std::optional<TileTarget> targetAt(QPoint point) const
    {
        Q_UNUSED(point);
        return std::nullopt;
    }

protected:
    const TileInputs &m_in;
};

namespace tile_paint {

using chat_paint::drawCover;
using chat_paint::fontOf;

// The icon of the set at `size` pixels with its top left at `at`.
void drawIcon(QPainter *painter, const QString &name, int size, QPoint at, const QColor &colour);
// The message's time of day, as the header and the leading column show it.
QString timeOf(const TileInputs &in);
// One line of plain text laid out once, for drawLaidOut to paint at every frame.
QStaticText laidOut(const QString &text, const QFont &font);
// As drawText(box, Qt::AlignLeft | Qt::AlignVCenter) in the painter's font and pen.
void drawLaidOut(QPainter *p, const QRect &box, const QStaticText &text);

}  // namespace tile_paint

} // namespace tarvolin
