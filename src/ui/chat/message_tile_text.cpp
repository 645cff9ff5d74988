// Selecting a tile's text: places in the text under the pointer, the plain text between two
// places, and the selected range handed to the painting.
#include "ui/chat/message_tile.h"

#include "ui/chat/markdown_layout.h"
#include "ui/chat/message_tile_parts.h"

using namespace tile_parts;

namespace {

constexpr int kOwnText = int(TextPart::Own);
constexpr int kForwardedText = int(TextPart::Forwarded);

}  // namespace

std::optional<TileSpot> MessageTile::spotAt(QPoint point) const
{
    // The forwarded text stands below the message's own text.
    if (m_forwardText && (!m_text || point.y() >= m_forwardTextAt.y()))
        return TileSpot{kForwardedText, m_forwardText->spotAt(point - m_forwardTextAt)};
    if (m_text)
        return TileSpot{kOwnText, m_text->spotAt(point - m_textAt)};
    return std::nullopt;
}

bool MessageTile::isOverText(QPoint point) const
{
    return std::any_of(m_pieces.begin(), m_pieces.end(), [point](const Piece &piece) {
        return (piece.kind == Text || piece.kind == ForwardText) && piece.rect.contains(point);
    });
}

std::optional<QPoint> MessageTile::pointOf(TileSpot spot) const
{
    if (spot.part == kOwnText && m_text)
        return m_textAt + m_text->pointOf(spot.spot).toPoint();
    if (spot.part == kForwardedText && m_forwardText)
        return m_forwardTextAt + m_forwardText->pointOf(spot.spot).toPoint();
    return std::nullopt;
}

TileSpot MessageTile::textEnd() const
{
    if (m_forwardText)
        return {kForwardedText, m_forwardText->end()};
    if (m_text)
        return {kOwnText, m_text->end()};
    return {};
}

QString MessageTile::plainBetween(TileSpot from, TileSpot to) const
{
    QStringList parts;
    const std::pair<int, const MarkdownLayout *> texts[] = {{kOwnText, m_text.get()},
                                                            {kForwardedText, m_forwardText.get()}};
    for (const auto &[part, text] : texts) {
        if (!text || part < from.part || part > to.part)
            continue;
        const QString piece = text->plainBetween(part == from.part ? from.spot : TextSpot{},
                                                 part == to.part ? to.spot : text->end());
        if (!piece.isEmpty())
            parts.append(piece);
    }
    return parts.join(u'\n');
}

std::optional<TextRange> MessageTile::selectedIn(int part, const MarkdownLayout &text) const
{
    if (!m_selected || part < m_selected->first.part || part > m_selected->second.part)
        return std::nullopt;
    return TextRange{part == m_selected->first.part ? m_selected->first.spot : TextSpot{},
                     part == m_selected->second.part ? m_selected->second.spot : text.end()};
}
