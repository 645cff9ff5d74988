// The cards that stand in a tile apart from its message: the game card of a link the server
// recognised as a catalog game, and the play invite that follows the message.
#include "ui/chat/message_tile.h"

#include "l10n/l10n.h"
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

int MessageTile::layOutInvite(int y, int width)
{
    if (!m_facts.invite)
        return y;
    if (!m_invite)
        m_invite = std::make_unique<InviteCard>(*m_facts.invite, *m_look.l10n);
    const int cardWidth = std::max(40, width - chat_metrics::rowLeft - chat_metrics::rowRight);
    const int height = m_invite->layOut(cardWidth);
    y += 8;
    addPiece(tile_parts::InviteBox, QRect(chat_metrics::rowLeft, y, std::min(InviteCard::maxWidth, cardWidth), height));
    return y + height + 8;
}
