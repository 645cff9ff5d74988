// GameData: the client of the backend's game catalog, one per signed-in workspace. It keeps the
// light cards of the games it has been asked about until it is closed, asks for the rest in
// batches, and leaves an id the server did not know alone for ten minutes.
#pragma once

#include "state/games/game_card.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace tarvolin {

class Api;

class GameData : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kBatch = 100;
    static constexpr std::chrono::seconds kMissKept{600};

    // `now` gives the current time; tests move it.
    explicit GameData(Api &api, std::function<QDateTime()> now = &QDateTime::currentDateTimeUtc,
                      QObject *parent = nullptr);

    // The card already held; never asks the server.
    const GameCard *known(const QString &gameId) const;
    // Asked for within the last ten minutes and not known to the server.
    bool isMissed(const QString &gameId) const;
    // The cards of `ids` that the server knows, asking only for ids neither held nor missed in
    // the last ten minutes, at most 100 a request. A failed batch ends the call; what earlier
    // batches brought stays.
    [[nodiscard]] QCoro::Task<QHash<QString, GameCard>> cards(QStringList ids);
    // Forgets every card; later requests fail once they return.
    void close();

    // How long a 429 answer pauses the catalog's reads: its `retry_after`, else 5 s, within 1 to
    // 60 s.
    static std::chrono::seconds pauseFor(std::optional<std::int64_t> retryAfter);

Q_SIGNALS:
    // New cards are held.
    void cardsArrived();

private:
    // A GET that waits out a pause and tries once more after a first 429.
    QCoro::Task<JsonValue> read(QString path, QList<std::pair<QString, QString>> query);

    Api &m_api;
    std::function<QDateTime()> m_now;
    QHash<QString, GameCard> m_cards;
    QHash<QString, QDateTime> m_asked;   // ids the server did not return, by the time of the call
    QDateTime m_pauseUntil;
    bool m_closed = false;
};

} // namespace tarvolin
