#include "state/games/game_data.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/routes.h"

#include <QPointer>
#include <QSet>

#include <QCoroTimer>

#include <stdexcept>

namespace tarvolin {

GameData::GameData(Api &api, std::function<QDateTime()> now, QObject *parent)
    : QObject(parent), m_api(api), m_now(std::move(now))
{
}

const GameCard *GameData::known(const QString &gameId) const
{
    const auto found = m_cards.constFind(gameId);
    return found == m_cards.cend() ? nullptr : &*found;
}

bool GameData::isMissed(const QString &gameId) const
{
    const auto asked = m_asked.constFind(gameId);
    return asked != m_asked.cend() && asked->secsTo(m_now()) < kMissKept.count();
}

std::chrono::seconds GameData::pauseFor(std::optional<std::int64_t> retryAfter)
{
    return std::chrono::seconds(std::clamp<std::int64_t>(retryAfter.value_or(5), 1, 60));
}

QCoro::Task<JsonValue> GameData::read(QString path, QList<std::pair<QString, QString>> query)
{
    QPointer self(this);
    for (int attempt = 0;; ++attempt) {
        const qint64 wait = m_pauseUntil.isValid() ? m_now().msecsTo(m_pauseUntil) : 0;
        if (wait > 0) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(wait));
            if (!self)
                throw std::runtime_error("closed");
        }
        try {
            co_return co_await m_api.get(path, query);
        } catch (const ApiError &error) {
            if (error.status() != 429 || attempt > 0 || !self)
                throw;
            m_pauseUntil = m_now().addSecs(pauseFor(error.retryAfter()).count());
        }
    }
}

QCoro::Task<QHash<QString, GameCard>> GameData::cards(QStringList ids)
{
    const QDateTime now = m_now();
    m_asked.removeIf([&](const auto &entry) { return entry.value().secsTo(now) >= kMissKept.count(); });
    QStringList wanted;
    QSet<QString> seen;
    for (const QString &id : std::as_const(ids)) {
        if (seen.contains(id))
            continue;
        seen.insert(id);
        if (!m_cards.contains(id) && !m_asked.contains(id))
            wanted.append(id);
    }
    QPointer self(this);
    for (qsizetype from = 0; from < wanted.size(); from += kBatch) {
        const QStringList batch = wanted.mid(from, kBatch);
        QList<std::pair<QString, QString>> query{{QStringLiteral("ids"), batch.join(u',')}};
        const JsonValue answer = co_await read(routes::gameCards(), std::move(query));
        if (!self || m_closed)
            throw std::runtime_error("closed");
        for (const JsonValue &item : answer["items"].items()) {
            GameCard card = GameCard::fromJson(item);
            const QString id = card.id;
            m_cards.insert(id, std::move(card));
        }
        for (const QString &id : batch) {
            if (!m_cards.contains(id))
                m_asked.insert(id, now);
        }
        Q_EMIT cardsArrived();
    }
    QHash<QString, GameCard> found;
    for (const QString &id : std::as_const(ids)) {
        if (const GameCard *card = known(id))
            found.insert(id, *card);
    }
    co_return found;
}

void GameData::close()
{
    m_closed = true;
    m_cards.clear();
    m_asked.clear();
}

} // namespace tarvolin
