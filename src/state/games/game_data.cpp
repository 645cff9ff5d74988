/*
 * Serves catalog lookups from tables in memory and asks the API for what they lack. Cards arrive
 * in batches into m_cards, and ids left unanswered are noted in m_asked. Full records, cached
 * storefronts, friends and terms are held as shared results instead, so callers that come during a
 * load join it; share starts these loads on m_tasks, and a callback ages or drops a failed entry.
 * Cards, full records and searches go through read, which keeps one common pause in m_pauseUntil,
 * while the other requests call m_api directly.
 */
#include "state/games/game_data.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/routes.h"
#include "api/task_token.h"

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace tarvolin {

namespace {

// The clock of the older constructor: a given time, waits on the system's timers.
class FunctionClock : public GameClock
{
public:
    explicit FunctionClock(std::function<QDateTime()> now) : m_now(std::move(now)) {}
    QDateTime now() const override { return m_now(); }
    // Only the distance to `until` comes from the given clock; it is then laid on the system's
    // time. If the given clock reads 12:00:00 and `until` is 12:00:05, the wait is five real
    // seconds, however the given clock moves meanwhile.
    QCoro::Task<> waitUntil(QDateTime until) override
    {
        const QDateTime system = QDateTime::currentDateTimeUtc();
        return SystemGameClock::instance().waitUntil(system.addMSecs(m_now().msecsTo(until)));
    }

private:
    std::function<QDateTime()> m_now;
};

[[noreturn]] void failClosed()
{
    throw std::runtime_error("closed");
}

} // namespace

// m_clock refers to the clock that m_ownClock owns, so m_ownClock must stay declared before it:
// members are initialised in declaration order.
GameData::GameData(Api &api, std::function<QDateTime()> now, QObject *parent)
    : QObject(parent), m_api(api), m_ownClock(std::make_unique<FunctionClock>(std::move(now))),
      m_clock(*m_ownClock)
{
}

GameData::GameData(Api &api, GameClock &clock, QObject *parent)
    : QObject(parent), m_api(api), m_clock(clock)
{
}

GameData::~GameData() = default;

// The pointer leads into m_cards and holds only until that hash next changes, so copy the card
// before a co_await.
const GameCard *GameData::known(const QString &gameId) const
{
    const auto found = m_cards.constFind(gameId);
    return found == m_cards.cend() ? nullptr : &*found;
}

bool GameData::isMissed(const QString &gameId) const
{
    const auto asked = m_asked.constFind(gameId);
    return asked != m_asked.cend() && isFresh(*asked, kMissKept);
}

// The limit itself is already stale: for an age of 600 s, 599.999 s is fresh and 600 s is not. A
// stamp ahead of the clock counts as fresh.
bool GameData::isFresh(const QDateTime &stamp, std::chrono::seconds age) const
{
    return stamp.msecsTo(m_clock.now()) < std::chrono::milliseconds(age).count();
}

std::chrono::seconds GameData::pauseFor(std::optional<std::int64_t> retryAfter)
{
    return std::chrono::seconds(std::clamp<std::int64_t>(retryAfter.value_or(5), 1, 60));
}

QCoro::Task<JsonValue> GameData::read(QString path, Query query)
{
    QPointer self(this);
    // A wait on the clock is no request, so the token is put back for every request made after it.
    const std::shared_ptr<TaskToken> token = TaskToken::current();
    // The loop runs at most twice. A first 429 sets the pause and goes round, and the wait stands
    // at the top because a catch block cannot co_await. A pause set by another read holds this one
    // back there too.
    for (int attempt = 0;; ++attempt) {
        if (m_pauseUntil.isValid() && m_clock.now() < m_pauseUntil) {
            const QDateTime until = m_pauseUntil;
            // The object can be destroyed during this wait, so self is checked before a member is
            // used again.
            co_await m_clock.waitUntil(until);
            if (!self)
                failClosed();
            if (token && token->isCancelled())
                throw Cancelled();
        }
        // The token is in use only while the call is created: `use` ends with the lambda, before
        // the co_await below can suspend.
        QCoro::Task<JsonValue> call = [&] {
            const TaskToken::Use use(token);
            return m_api.get(path, query);
        }();
        try {
            co_return co_await std::move(call);
        } catch (const ApiError &error) {
            // A second 429 goes to the caller and leaves the pause as it was. After a first one, a
            // retry_after of 120 pauses for 60 s and a missing one for 5 s.
            if (error.status() != 429 || attempt > 0 || !self)
                throw;
            m_pauseUntil = m_clock.now().addSecs(pauseFor(error.retryAfter()).count());
        }
    }
}

template<typename T>
typename SharedResult<T>::Ptr GameData::share(std::function<QCoro::Task<T>()> load,
                                              std::function<void(const typename SharedResult<T>::Ptr &)> done)
{
    typename SharedResult<T>::Ptr result;
    // The callable fills in `result` by reference and gives settled() to the scope, so the task
    // belongs to the catalog and callers hold only the shared result.
    m_tasks.start(
        [&] {
            result = SharedResult<T>::start(load(), std::move(done));
            return result->settled();
        },
        QStringLiteral("games: catalog"));
    return result;
}

template<typename T>
QCoro::Task<T> GameData::kept(Cache<T> &cache, QString key, std::function<QCoro::Task<T>()> load)
{
    const auto held = cache.constFind(key);
    if (held != cache.cend() && isFresh(held->stamp, kKept))
        return held->result->get();
    QPointer self(this);
    // A failure is forgotten at once, so the next call asks again.
    auto forget = [self, &cache, key](const typename SharedResult<T>::Ptr &result) {
        if (!self || !result->hasFailed())
            return;
        // The entry goes only if it still holds this very result; otherwise a late failure would
        // throw out a newer load under the same key.
        const auto entry = cache.constFind(key);
        if (entry != cache.cend() && entry->result == result)
            cache.remove(key);
    };
    typename SharedResult<T>::Ptr result = share<T>(std::move(load), forget);
    cache.insert(key, Kept<T>{m_clock.now(), result});
    // A load that ends inside share runs forget before its entry exists and removes nothing, so a
    // failure is dropped here.
    if (result->isDone())
        forget(result);
    return result->get();
}

QCoro::Task<QHash<QString, GameCard>> GameData::cards(QStringList ids)
{
    const QDateTime now = m_clock.now();
    // With the aged entries gone, mere presence in m_asked means a recent miss, which the
    // selection below relies on.
    m_asked.removeIf([&](const auto &entry) {
        return entry.value().msecsTo(now) >= std::chrono::milliseconds(kMissKept).count();
    });
    QStringList wanted;
    QSet<QString> seen;
    seen.reserve(ids.size());
    for (const QString &id : std::as_const(ids)) {
        if (seen.contains(id))
            continue;
        seen.insert(id);
        if (!m_cards.contains(id) && !m_asked.contains(id))
            wanted.append(id);
    }
    QPointer self(this);
    // 250 wanted ids go out as 100, 100 and 50, one request after another.
    for (qsizetype from = 0; from < wanted.size(); from += kBatch) {
        const QStringList batch = wanted.mid(from, kBatch);
        Query query{{QStringLiteral("ids"), batch.join(u',')}};
        const JsonValue answer = co_await read(routes::gameCards(), std::move(query));
        // An answer that comes after close must not refill the tables close has emptied.
        if (!self || m_closed)
            failClosed();
        for (const JsonValue &item : answer["items"].items()) {
            GameCard card = GameCard::fromJson(item);
            const QString id = card.id;
            m_cards.insert(id, std::move(card));
        }
        // An id counts as missed when no card is held under it after the answer; its stamp is the
        // start of the call.
        for (const QString &id : batch) {
            if (!m_cards.contains(id))
                m_asked.insert(id, now);
        }
        // Sent once per batch, after both tables are updated, so a slot can already use known and
        // isMissed.
        Q_EMIT cardsArrived();
    }
    QHash<QString, GameCard> found;
    found.reserve(ids.size());
    for (const QString &id : std::as_const(ids)) {
        if (const GameCard *card = known(id))
            found.insert(id, *card);
    }
    co_return found;
}

QCoro::Task<GameCore> GameData::loadGame(QString gameId)
{
    const JsonValue answer = co_await read(routes::game(gameId));
    co_return GameCore::fromJson(answer);
}

QCoro::Task<GameCore> GameData::game(QString gameId)
{
    const auto held = m_games.constFind(gameId);
    if (held != m_games.cend() && isFresh(held->stamp, kKept))
        return held->result->get();
    QPointer self(this);
    // A failure stays for a minute from the call's start: its stamp moves back by nine.
    auto done = [self, gameId](const SharedResult<GameCore>::Ptr &result) {
        if (!self)
            return;
        // After close or a newer load this result has no entry any more, so no stamp is aged and
        // no signal goes out.
        const auto entry = self->m_games.find(gameId);
        if (entry == self->m_games.end() || entry->result != result)
            return;
        // A call at 12:00:00 that fails gets the stamp 11:51:00 and is stale from 12:01:00. The
        // stamp moves before the signal, so slots see the shortened life.
        if (result->hasFailed())
            entry->stamp = entry->stamp.addSecs(-(kKept - kFailureKept).count());
        Q_EMIT self->gameArrived(gameId);
    };
    const QDateTime now = m_clock.now();
    // The lambda is no coroutine itself, it only passes on loadGame's task. Its captures may
    // therefore go early, as loadGame holds its own copy of the id.
    SharedResult<GameCore>::Ptr result = share<GameCore>([this, gameId] { return loadGame(gameId); }, done);
    m_games.insert(gameId, Kept<GameCore>{now, result});
    // If the load ended inside share, `done` found no entry of its own and stayed silent, so
    // gameArrived is sent from here.
    if (result->isDone())
        done(result);
    return result->get();
}

std::optional<GameCore> GameData::heldGame(const QString &gameId) const
{
    const auto held = m_games.constFind(gameId);
    if (held == m_games.cend() || !isFresh(held->stamp, kKept) || !held->result->isDone()
        || held->result->hasFailed())
        return std::nullopt;
    return held->result->value();
}

bool GameData::gameFailed(const QString &gameId) const
{
    const auto held = m_games.constFind(gameId);
    return held != m_games.cend() && isFresh(held->stamp, kKept) && held->result->hasFailed();
}

// Goes straight to the API, so it neither waits out the pause of a 429 nor sets one.
QCoro::Task<StoreView> GameData::storefront(QString gameId, QString locale)
{
    QPointer self(this);
    Query query{{QStringLiteral("locale"), locale}};
    const JsonValue answer = co_await m_api.get(routes::gameStorefront(gameId), std::move(query));
    if (!self || m_closed)
        failClosed();
    co_return StoreView::fromJson(answer);
}

QCoro::Task<StoreView> GameData::storefrontCached(QString gameId, QString locale)
{
    return kept<StoreView>(m_storefronts, gameId + u'/' + locale,
                           [this, gameId, locale] { return storefront(gameId, locale); });
}

QCoro::Task<QStringList> GameData::friendsWith(QString gameId)
{
    return kept<QStringList>(m_friends, gameId, [this, gameId] { return loadFriends(gameId); });
}

QCoro::Task<QStringList> GameData::loadFriends(QString gameId)
{
    const JsonValue answer = co_await m_api.get(routes::gameViewer(gameId));
    co_return game_reading::strings(answer["visible_friends"]);
}

// Asks the same route as loadFriends, but afresh on each call and outside the friends cache.
QCoro::Task<bool> GameData::pinned(QString gameId)
{
    const JsonValue answer = co_await m_api.get(routes::gameViewer(gameId));
    co_return answer["pinned"].isTrue();
}

QCoro::Task<GameTerms> GameData::loadTerms()
{
    const JsonValue answer = co_await m_api.get(routes::gameTaxonomy());
    co_return GameTerms::fromJson(answer);
}

QCoro::Task<GameTerms> GameData::terms()
{
    if (m_terms)
        return m_terms->get();
    QPointer self(this);
    auto forget = [self](const SharedResult<GameTerms>::Ptr &result) {
        if (self && result->hasFailed() && self->m_terms == result)
            self->m_terms.reset();
    };
    m_terms = share<GameTerms>([this] { return loadTerms(); }, forget);
    // The local copy keeps the result alive for get(), since forget may reset m_terms on the way.
    SharedResult<GameTerms>::Ptr result = m_terms;
    if (result->isDone())
        forget(result);
    return result->get();
}

QCoro::Task<QList<GameHit>> GameData::search(QString query, QString locale)
{
    Query parameters{{QStringLiteral("q"), query},
                     {QStringLiteral("locale"), locale},
                     {QStringLiteral("limit"), QString::number(kSearchLimit)}};
    const JsonValue answer = co_await read(routes::games(), std::move(parameters));
    const JsonValue items = answer["items"];
    // A missing list is an error here, not a search without hits.
    if (!items.isList())
        items.fail("expected a list");
    QList<GameHit> hits;
    for (const JsonValue &item : items.items())
        hits.append(GameHit::fromJson(item));
    co_return hits;
}

QCoro::Task<QList<OwnedGame>> GameData::pages(QString path, qint64 *missing)
{
    QList<OwnedGame> games;
    std::optional<QString> cursor;
    QSet<QString> cursors;
    // At 50 games a page, the cap of 200 pages ends a library at 10,000 games; what was gathered
    // by then is returned without an error.
    for (int page = 0; page < kMaxPages; ++page) {
        Query query{{QStringLiteral("limit"), QString::number(kPageLimit)}};
        if (cursor)
            query.append({QStringLiteral("cursor"), *cursor});
        const JsonValue answer = co_await m_api.get(path, std::move(query));
        for (const JsonValue &item : answer["items"].items())
            games.append(OwnedGame::fromJson(item));
        // The count is read from the first page alone, and a null pointer means the caller does
        // not want it.
        if (page == 0 && missing)
            *missing = answer["missing"].isNull() ? 0 : answer["missing"].truncated();
        cursor = answer["next_cursor"].optText();
        // A cursor handed out a second time would only lead round the same pages again.
        if (!cursor || cursors.contains(*cursor))
            break;
        cursors.insert(*cursor);
    }
    co_return games;
}

QCoro::Task<GameLibrary> GameData::myGames()
{
    GameLibrary library;
    // This local lives in the coroutine's frame, so the pointer given to pages stays valid while
    // pages is awaited.
    qint64 missing = 0;
    library.games = co_await pages(routes::myGames(), &missing);
    library.missing = missing;
    co_return library;
}

QCoro::Task<QList<OwnedGame>> GameData::commonGames(QString accountId)
{
    return pages(routes::commonGames(accountId), nullptr);
}

QCoro::Task<JsonValue> GameData::pin(QString gameId)
{
    return m_api.put(routes::profileGame(gameId));
}

QCoro::Task<JsonValue> GameData::unpin(QString gameId)
{
    return m_api.deleteResource(routes::profileGame(gameId));
}

// Loads under way are not cancelled. Their callbacks find no entry of theirs left and do nothing,
// and callers already waiting keep their shared result.
void GameData::close()
{
    m_closed = true;
    m_cards.clear();
    m_asked.clear();
    m_games.clear();
    m_storefronts.clear();
    m_friends.clear();
    m_terms.reset();
}

} // namespace tarvolin
