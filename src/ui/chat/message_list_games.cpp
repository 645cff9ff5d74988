// The message list and the game catalog: rows with game links ask for the cards they lack and
// are laid out again when cards arrive.
#include "ui/chat/message_list_view.h"

#include "state/games/game_data.h"
#include "state/workspace.h"

namespace tarvolin {

void MessageListView::askGames(const Message &message)
{
    GameData &catalog = m_store.catalog();
    QStringList wanted;
    for (const Embed &embed : message.extras().embeds) {
        if (embed.gameId && !catalog.known(*embed.gameId) && !catalog.isMissed(*embed.gameId)
            && !m_gamesAsked.contains(*embed.gameId))
            wanted.append(*embed.gameId);
    }
    if (wanted.isEmpty())
        return;
    for (const QString &id : std::as_const(wanted))
        m_gamesAsked.insert(id);
    auto ask = [](QPointer<MessageListView> self, GameData &games, QStringList ids) -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            co_await games.cards(ids);
        } catch (...) {
            failure = std::current_exception();
        }
        if (self) {
            for (const QString &id : std::as_const(ids))
                self->m_gamesAsked.remove(id);
        }
        // A card that could not be fetched keeps its bones; the failure is only logged.
        if (failure)
            std::rethrow_exception(failure);
    };
    m_tasks.start([&] { return ask(QPointer(this), catalog, wanted); },
                  QStringLiteral("chat: game cards"));
}

void MessageListView::onCardsArrived()
{
    for (qsizetype row = 0; row < rowCount(); ++row) {
        const QList<Embed> &embeds = messages()[row].extras().embeds;
        if (std::any_of(embeds.begin(), embeds.end(), [](const Embed &embed) { return embed.gameId.has_value(); }))
            dropTile(row);
    }
    settle();
}

} // namespace tarvolin
