/*
 * Keeps the list of games the account may still rate and picks the one to ask about. load() reads
 * the list and chooses the prompt; impression(), mark() and review() build a body and hand it to
 * send(), which writes it and then runs load() again. Games put off or answered go into m_later,
 * which load() consults when it picks. After waiting for a reply the coroutines check that the
 * object still exists before they touch its members.
 */
#include "state/partners/game_feedback.h"

#include "api/api_error.h"
#include "api/errors.h"
#include "api/models/model_reading.h"
#include "api/path_segment.h"

#include <QDebug>
#include <QJsonArray>
#include <QPointer>

namespace tarvolin {

RatedPerson RatedPerson::fromJson(const JsonValue &v)
{
    return RatedPerson{
        .id = v["id"].text(),
        .name = v["name"].textOr({}),
        .marks = model::ids(v["marks"]),
        .comment = v["comment"].textOr({}),
    };
}

PlayedGame PlayedGame::fromJson(const JsonValue &v)
{
    return PlayedGame{
        .id = v["id"].text(),
        .gameId = v["game_id"].text(),
        .endedAt = model::time(v["ended_at"]).toLocalTime(),
        .deadline = model::time(v["deadline"]).toLocalTime(),
        .impression = v["impression"].textOr({}),
        .canReview = v["can_review"].isTrue(),
        .people = model::list<RatedPerson>(v["people"]),
    };
}

GameFeedback::GameFeedback(Loader load, Writer write, std::function<QDateTime()> now,
                           QObject *parent)
    : QObject(parent), m_load(std::move(load)), m_write(std::move(write)), m_now(std::move(now))
{
}

QList<PlayedGame> GameFeedback::open() const
{
    const QDateTime now = m_now();
    QList<PlayedGame> games;
    for (const PlayedGame &game : m_games) {
        if (game.open(now))
            games.append(game);
    }
    return games;
}

QCoro::Task<> GameFeedback::load()
{
    if (m_disposed)
        co_return;
    // Starting a load makes the answers of earlier ones stale, since each compares its own number
    // with m_generation when it resumes.
    const quint64 generation = ++m_generation;
    // Loading shows only while there is nothing to show; a reload keeps the held games in place.
    m_loading = m_games.isEmpty();
    Q_EMIT changed();
    QPointer self(this);
    // Stays empty when the load fails, which keeps that case apart from a reply without games:
    // such a reply replaces the list.
    std::optional<QList<PlayedGame>> games;
    try {
        const JsonValue reply = co_await m_load();
        if (!reply.isObject())
            reply.fail("expected an object");
        games = model::list<PlayedGame>(reply["items"]);
    } catch (const Cancelled &) {
        throw;
    } catch (const std::exception &error) {
        qDebug().noquote() << "feedback: load failed:" << error.what();
    }
    if (!self)
        co_return;
    if (m_disposed) {
        m_loading = false;
        co_return;
    }
    // A newer load owns the list: an older answer could undo what the newer one shows.
    if (generation != m_generation)
        co_return;
    if (games) {
        m_games = std::move(*games);
        m_failed = false;
        const QDateTime now = m_now();
        if (m_firstLoad) {
            for (const PlayedGame &game : std::as_const(m_games)) {
                // A game that ended 6 minutes before the first load is 360000 ms old, over the
                // 300000 allowed, so it is put off; one that ended 4 minutes before may still be
                // asked about.
                if (game.endedAt.msecsTo(now) > std::chrono::milliseconds(kFreshFor).count())
                    m_later.insert(game.id);
            }
            // Cleared only by a load that succeeded, so a failed first one leaves the age check to
            // the next.
            m_firstLoad = false;
        }
        m_prompt.reset();
        for (const PlayedGame &game : std::as_const(m_games)) {
            if (game.open(now) && game.impression.isEmpty() && !m_later.contains(game.id)) {
                m_prompt = game;
                break;
            }
        }
    } else {
        m_failed = true;
    }
    m_loading = false;
    Q_EMIT changed();
}

void GameFeedback::later(const PlayedGame &game)
{
    m_later.insert(game.id);
    if (m_prompt && m_prompt->id == game.id)
        m_prompt.reset();
    if (!m_disposed)
        Q_EMIT changed();
}

QCoro::Task<bool> GameFeedback::impression(PlayedGame game, QString value)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("impression"), value);
    return send(std::move(game), "PUT", QStringLiteral("impression"), std::move(body));
}

QCoro::Task<bool> GameFeedback::mark(PlayedGame game, QString target, QStringList marks)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("target"), target);
    body.insert(QStringLiteral("marks"), QJsonArray::fromStringList(marks));
    return send(std::move(game), "PUT", QStringLiteral("feedback"), std::move(body));
}

QCoro::Task<bool> GameFeedback::review(PlayedGame game, QString target, QString comment)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("target"), target);
    body.insert(QStringLiteral("comment"), comment);
    return send(std::move(game), "POST", QStringLiteral("comments"), std::move(body));
}

QCoro::Task<bool> GameFeedback::send(PlayedGame game, QByteArray method, QString part,
                                     OrderedJsonObject body)
{
    QPointer self(this);
    // Set when the server refused the write. Failures of other kinds leave through the catch
    // blocks, so an empty status further down means success.
    std::optional<int> status;
    try {
        // The id goes in as one segment, whatever it holds.
        co_await m_write(std::move(method), pathSegment(game.id) + u'/' + part, std::move(body));
    } catch (const ApiError &refusal) {
        status = refusal.status();
    } catch (const Cancelled &) {
        throw;
    } catch (const std::exception &error) {
        qDebug().noquote() << "feedback: write failed:" << error.what();
        co_return false;
    }
    if (!self)
        co_return false;
    if (!status) {
        // Done before the reload, so that load() passes this game over even if the reply still
        // shows it without an impression.
        if (part == QLatin1String("impression"))
            m_later.insert(game.id);
        co_await load();
        co_return true;
    }
    // The game is gone: the list says so.
    if (*status == 404)
        co_await load();
    co_return false;
}

void GameFeedback::dispose()
{
    // A load on its way is not cancelled here; it sees the flag when it resumes and drops its
    // reply.
    m_disposed = true;
}

} // namespace tarvolin
