// The message list and its game cards: rows with game links load what their cards show and are
// laid out again when a part of it arrives.
#include "ui/chat/message_list_view.h"

#include "ui/games/game_texts.h"

namespace tarvolin {

void MessageListView::askGames(const Message &message)
{
    // Also on a language change, which lays every row out again: the cards follow the locale.
    for (const Embed &embed : message.extras().embeds) {
        if (embed.gameId)
            m_gameCards->want(*embed.gameId, localeOf());
    }
}

void MessageListView::onGameCardChanged(const QString &gameId)
{
    for (qsizetype row = 0; row < rowCount(); ++row) {
        const QList<Embed> &embeds = messages()[row].extras().embeds;
        if (std::any_of(embeds.begin(), embeds.end(), [&](const Embed &embed) { return embed.gameId == gameId; }))
            dropTile(row);
    }
    settle();
}

} // namespace tarvolin
