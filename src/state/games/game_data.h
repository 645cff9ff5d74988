// GameData: the client of the backend's game catalog, one per signed-in workspace. It keeps the
// light cards of the games it has been asked about until it is closed, asks for the rest in
// batches, and leaves an id the server did not know alone for ten minutes. Full records,
// storefronts, the friends who have a game and the labels are cached for a while, one request per
// key shared by every caller; a 429 answer pauses every read that obeys it.
#pragma once

#include "api/json_value.h"
#include "api/task_scope.h"
#include "state/games/game_card.h"
#include "state/games/game_clock.h"
#include "state/games/game_records.h"
#include "state/games/shared_result.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvolin {

class Api;

class GameData : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kBatch = 100;
    static constexpr std::chrono::seconds kMissKept{600};
    static constexpr std::chrono::seconds kKept{600};          // records, storefronts, friends
    static constexpr std::chrono::seconds kFailureKept{60};    // a failed full record
    static constexpr int kSearchLimit = 24;
    static constexpr int kPageLimit = 50;
    // A library of more pages than this is cut off there: a server that keeps handing out cursors
    // must not page forever.
    static constexpr int kMaxPages = 200;

    // `now` gives the current time; tests move it. Pauses wait on the system's timers.
    explicit GameData(Api &api, std::function<QDateTime()> now = &QDateTime::currentDateTimeUtc,
                      QObject *parent = nullptr);
    // Everything, pauses too, on `clock`, which outlives the catalog.
    GameData(Api &api, GameClock &clock, QObject *parent = nullptr);
    ~GameData() override;

    // The card already held; never asks the server.
    const GameCard *known(const QString &gameId) const;
    // Asked for within the last ten minutes and not known to the server.
    bool isMissed(const QString &gameId) const;
    // The cards of `ids` that the server knows, asking only for ids neither held nor missed in
    // the last ten minutes, at most 100 a request. A failed batch ends the call; what earlier
    // batches brought stays.
    [[nodiscard]] QCoro::Task<QHash<QString, GameCard>> cards(QStringList ids);

    // The full record, kept ten minutes from the call that asked; a failure is kept one minute.
    [[nodiscard]] QCoro::Task<GameCore> game(QString gameId);
    // The full record when a finished, successful answer is held and still fresh; never asks.
    std::optional<GameCore> heldGame(const QString &gameId) const;
    // A failure is held for the game and still fresh.
    bool gameFailed(const QString &gameId) const;

    [[nodiscard]] QCoro::Task<StoreView> storefront(QString gameId, QString locale);
    // As storefront, kept ten minutes by game and locale; a failure is forgotten at once.
    [[nodiscard]] QCoro::Task<StoreView> storefrontCached(QString gameId, QString locale);
    // The ids of the friends who have the game, kept ten minutes; a failure is forgotten at once.
    [[nodiscard]] QCoro::Task<QStringList> friendsWith(QString gameId);
    // Whether the game is pinned on the account's profile.
    [[nodiscard]] QCoro::Task<bool> pinned(QString gameId);
    // The genre and category labels, one answer until close; a failure is forgotten at once.
    [[nodiscard]] QCoro::Task<GameTerms> terms();
    [[nodiscard]] QCoro::Task<QList<GameHit>> search(QString query, QString locale);
    // The account's games, every page.
    [[nodiscard]] QCoro::Task<GameLibrary> myGames();
    // The games the account has in common with another, every page.
    [[nodiscard]] QCoro::Task<QList<OwnedGame>> commonGames(QString accountId);
    [[nodiscard]] QCoro::Task<JsonValue> pin(QString gameId);
    [[nodiscard]] QCoro::Task<JsonValue> unpin(QString gameId);

    // Forgets every card and cache; card and storefront requests fail once they return. The
    // pause of a 429 stays.
    void close();
    bool isClosed() const { return m_closed; }

    // How long a 429 answer pauses the catalog's reads: its `retry_after`, else 5 s, within 1 to
    // 60 s.
    static std::chrono::seconds pauseFor(std::optional<std::int64_t> retryAfter);

Q_SIGNALS:
    // New cards are held.
    void cardsArrived();
    // A full record (or its failure) came in.
    void gameArrived(const QString &gameId);

private:
    template<typename T>
    struct Kept
    {
        QDateTime stamp;
        typename SharedResult<T>::Ptr result;
    };
    template<typename T>
    using Cache = QHash<QString, Kept<T>>;

    // A GET that waits out a pause and tries once more after a first 429.
    using Query = QList<std::pair<QString, QString>>;
    QCoro::Task<JsonValue> read(QString path, Query query = {});
    // The result held for `key` while fresh, else `load` started, shared and held; a failure is
    // forgotten at once.
    template<typename T>
    QCoro::Task<T> kept(Cache<T> &cache, QString key, std::function<QCoro::Task<T>()> load);
    // Starts `load` on the catalog's own tasks, so that no caller's end cancels it.
    template<typename T>
    typename SharedResult<T>::Ptr share(std::function<QCoro::Task<T>()> load,
                                        std::function<void(const typename SharedResult<T>::Ptr &)> done);
    bool isFresh(const QDateTime &stamp, std::chrono::seconds age) const;
    // Every page of a library list.
    QCoro::Task<QList<OwnedGame>> pages(QString path, qint64 *missing);
    QCoro::Task<GameCore> loadGame(QString gameId);
    QCoro::Task<GameTerms> loadTerms();
    QCoro::Task<QStringList> loadFriends(QString gameId);

    Api &m_api;
    std::unique_ptr<GameClock> m_ownClock;
    GameClock &m_clock;
    QHash<QString, GameCard> m_cards;
    QHash<QString, QDateTime> m_asked;   // ids the server did not return, by the time of the call
    Cache<GameCore> m_games;
    Cache<StoreView> m_storefronts;      // by game id, "/" and locale
    Cache<QStringList> m_friends;
    SharedResult<GameTerms>::Ptr m_terms;
    QDateTime m_pauseUntil;
    bool m_closed = false;
    TaskScope m_tasks;                   // the shared loads; last, so they end first
};

} // namespace tarvolin
