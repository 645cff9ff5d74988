// GameCardLoads: what the game cards of one message list show, by game id: the catalog's full
// record, its storefront in the interface's catalog locale, the friends who played it and the
// genre labels. The record comes first; the rest follow together, each on its own, and a failure
// of one of them only leaves it out. A game whose record failed stays hidden for the list's life.
#pragma once

#include "api/task_scope.h"
#include "state/games/game_records.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace tarvolin {

class GameData;

class GameCardLoads : public QObject
{
    Q_OBJECT

public:
    struct Card
    {
        std::optional<GameCore> game;
        std::optional<StoreView> store;
        QStringList friends;   // the server's order
        bool failed = false;
        QString locale;        // of the last load
    };

    explicit GameCardLoads(GameData &catalog, QObject *parent = nullptr);

    // None before the first want() of the game.
    const Card *card(const QString &gameId) const;
    const std::optional<GameTerms> &terms() const { return m_terms; }

    // Loads the game in `locale` unless its last load was in that locale; what was loaded stays
    // until the new answers replace it.
    void want(const QString &gameId, const QString &locale);

Q_SIGNALS:
    // Something of the game's card arrived or failed.
    void changed(const QString &gameId);

private:
    QCoro::Task<> load(QString gameId, QString locale);
    QCoro::Task<> loadStore(QString gameId, QString locale);
    QCoro::Task<> loadTerms(QString gameId);
    QCoro::Task<> loadFriends(QString gameId, QString locale);
    // The card still waits for answers of this locale.
    bool isCurrent(const QString &gameId, const QString &locale) const;

    GameData &m_catalog;
    QHash<QString, Card> m_cards;
    std::optional<GameTerms> m_terms;
    TaskScope m_tasks;
};

} // namespace tarvolin
