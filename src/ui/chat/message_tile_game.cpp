// The game card that stands in a tile for a link the server recognised as a catalog game.
#include "ui/chat/message_tile.h"

#include "state/games/game_data.h"
#include "ui/chat/chat_metrics.h"
#include "ui/chat/game_card_view.h"
#include "ui/chat/message_tile_parts.h"

int MessageTile::layOutGame(int index, int x, int y, int width)
{
    const QString &gameId = *m_message.extras().embeds[index].gameId;
    const game_card_view::Form form = game_card_view::formOf(m_look.catalog, gameId);
    // A game the catalog does not know shows nothing at all.
    if (form == game_card_view::Form::Hidden)
        return y;
    const GameCard *card = m_look.catalog ? m_look.catalog->known(gameId) : nullptr;
    const int height = game_card_view::height(form, card);
    y += 8;
    addPiece(tile_parts::GameCardBox, QRect(x, y, std::min(game_card_view::maxWidth, width), height), index);
    return y + height;
}
