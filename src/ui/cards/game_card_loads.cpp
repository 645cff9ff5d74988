/*
 * Loads the data behind game cards with coroutines and keeps it by game id. want() starts load()
 * for the record, and load() then starts the storefront, the terms and the friends side by side.
 * Each coroutine stores its own answer and emits changed(), so a card fills in step by step. After
 * its co_await a coroutine first tests its QPointer, since the object may be gone by then. The
 * locale kept in the card marks the newest request: a record, storefront or friends answer for
 * another locale is dropped.
 */
#include "ui/cards/game_card_loads.h"

#include "state/games/game_data.h"

#include <QPointer>

namespace tarvolin {

GameCardLoads::GameCardLoads(GameData &catalog, QObject *parent) : QObject(parent), m_catalog(catalog)
{
}

const GameCardLoads::Card *GameCardLoads::card(const QString &gameId) const
{
    const auto found = m_cards.constFind(gameId);
    return found == m_cards.cend() ? nullptr : &*found;
}

void GameCardLoads::want(const QString &gameId, const QString &locale)
{
    Card &card = m_cards[gameId];
    // Once failed it stays hidden.
    if (card.failed || card.locale == locale)
        return;
    // Set before the load starts, so that another want() in this locale returns above even while
    // the answer is still out.
    card.locale = locale;
    m_tasks.start([&] { return load(gameId, locale); }, QStringLiteral("chat: game card"));
}

bool GameCardLoads::isCurrent(const QString &gameId, const QString &locale) const
{
    const Card *held = card(gameId);
    return held && held->locale == locale;
}

QCoro::Task<> GameCardLoads::load(QString gameId, QString locale)
{
    QPointer self(this);
    std::optional<GameCore> game;
    try {
        game = co_await m_catalog.game(gameId);
    } catch (...) {
    }
    if (!self)
        co_return;
    // Looked up after the wait: a QHash reference taken before it could dangle once another game
    // was inserted.
    Card &card = m_cards[gameId];
    if (!game) {
        // Hidden without a word, and for good.
        card.failed = true;
        Q_EMIT changed(gameId);
        co_return;
    }
    if (card.locale != locale)
        co_return;
    card.game = std::move(game);
    Q_EMIT changed(gameId);
    m_tasks.start([&] { return loadStore(gameId, locale); }, QStringLiteral("chat: game card storefront"));
    m_tasks.start([&] { return loadTerms(gameId); }, QStringLiteral("chat: game card terms"));
    m_tasks.start([&] { return loadFriends(gameId, locale); }, QStringLiteral("chat: game card friends"));
}

QCoro::Task<> GameCardLoads::loadStore(QString gameId, QString locale)
{
    QPointer self(this);
    std::optional<StoreView> store;
    try {
        store = co_await m_catalog.storefrontCached(gameId, locale);
    } catch (...) {
    }
    if (!self || !store || !isCurrent(gameId, locale))
        co_return;
    m_cards[gameId].store = std::move(store);
    Q_EMIT changed(gameId);
}

QCoro::Task<> GameCardLoads::loadTerms(QString gameId)
{
    QPointer self(this);
    std::optional<GameTerms> terms;
    try {
        terms = co_await m_catalog.terms();
    } catch (...) {
    }
    if (!self || !terms)
        co_return;
    // Shared by the cards and asked for labels with a locale, so no locale is compared here.
    m_terms = std::move(terms);
    Q_EMIT changed(gameId);
}

QCoro::Task<> GameCardLoads::loadFriends(QString gameId, QString locale)
{
    QPointer self(this);
    std::optional<QStringList> friends;
    try {
        friends = co_await m_catalog.friendsWith(gameId);
    } catch (...) {
    }
    if (!self || !friends || !isCurrent(gameId, locale))
        co_return;
    m_cards[gameId].friends = std::move(*friends);
    Q_EMIT changed(gameId);
}

} // namespace tarvolin
