// Selecting a tile's text: places in the text under the pointer and the plain text between two
// places.
#include "ui/chat/message_tile.h"

#include "ui/chat/markdown_layout.h"
#include "ui/chat/tile_parts.h"

namespace tarvolin {

namespace {

// plainBetween compares these numbers to order the two texts, so the own part must stay below the
// forwarded one.
constexpr int kOwnText = int(TextPart::Own);
constexpr int kForwardedText = int(TextPart::Forwarded);

}  // namespace

// Picks a text by height alone, so a point beside or between the texts still gives a spot, as
// dragging a selection needs. isOverText is the strict test.
std::optional<TileSpot> MessageTile::spotAt(QPoint point) const
{
    // The forwarded text stands below the message's own text.
    if (m_forwardText && (!m_text || point.y() >= m_forwardText->origin().y()))
        return TileSpot{kForwardedText, m_forwardText->text().spotAt(point - m_forwardText->origin())};
    if (m_text)
        return TileSpot{kOwnText, m_text->text().spotAt(point - m_text->origin())};
    return std::nullopt;
}

bool MessageTile::isOverText(QPoint point) const
{
    return (m_text && m_text->contains(point)) || (m_forwardText && m_forwardText->contains(point));
}

// The reverse of spotAt: adds the text's origin back. Gives none when the spot's part is not in
// this tile.
std::optional<QPoint> MessageTile::pointOf(TileSpot spot) const
{
    if (spot.part == kOwnText && m_text)
        return m_text->origin() + m_text->text().pointOf(spot.spot).toPoint();
    if (spot.part == kForwardedText && m_forwardText)
        return m_forwardText->origin() + m_forwardText->text().pointOf(spot.spot).toPoint();
    return std::nullopt;
}

// The forwarded text comes last, so its end is the tile's end when it exists.
TileSpot MessageTile::textEnd() const
{
    if (m_forwardText)
        return {kForwardedText, m_forwardText->text().end()};
    if (m_text)
        return {kOwnText, m_text->text().end()};
    return {};
}

// Expects from not to lie after to. From the own text into the forwarded one, it takes the first
// from from.spot to its end and the second from its start to to.spot, joined by a line break.
QString MessageTile::plainBetween(TileSpot from, TileSpot to) const
{
    QStringList parts;
    const std::pair<int, const TextPiece *> texts[] = {{kOwnText, m_text}, {kForwardedText, m_forwardText}};
    for (const auto &[part, piece] : texts) {
        if (!piece || part < from.part || part > to.part)
            continue;
        const MarkdownLayout &text = piece->text();
        const QString between = text.plainBetween(part == from.part ? from.spot : TextSpot{},
                                                  part == to.part ? to.spot : text.end());
        if (!between.isEmpty())
            parts.append(between);
    }
    return parts.join(u'\n');
}

} // namespace tarvolin
