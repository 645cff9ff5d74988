/*
 * Pages through the reviews of one player's game and filters out those the user acted on. follow()
 * picks the game, load() starts fetch() for one page at the stored cursor, and shown() reads
 * whatever has accumulated. A generation number ties each fetch to the game it was started for.
 * Fetches and actions both end in changed(), while follow() emits nothing itself.
 */
#include "state/partners/review_pages.h"

#include "api/api.h"
#include "api/json_body.h"
#include "api/errors.h"
#include "api/json_value.h"
#include "api/models/model_reading.h"
#include "api/routes.h"

#include <QDebug>
#include <QJsonObject>
#include <QPointer>

#include <chrono>

namespace tarvolin {

ReviewPages::ReviewPages(Api &api, QString user, QObject *parent)
    : QObject(parent), m_api(api), m_user(std::move(user))
{
}

void ReviewPages::follow(const QString &playerId, const PartnerGame &game)
{
    const bool another = game.gameId != m_game.gameId || playerId != m_playerId;
    m_playerId = playerId;
    m_game = game;
    // The same game keeps its pages and cursor, yet m_game above has already taken the newer
    // document copy.
    if (!another)
        return;
    // A reply already past cancellation still carries the old number, so fetch() drops it.
    ++m_generation;
    m_pages.cancelAll();
    m_loaded.reset();
    m_cursor.clear();
    m_loading = false;
    m_failed = false;
}

QList<PartnerReview> ReviewPages::shown() const
{
    // An empty loaded list still counts as loaded and replaces the document's reviews.
    const QList<PartnerReview> from = m_loaded ? *m_loaded : m_game.reviews.mid(0, kFirst);
    QList<PartnerReview> out;
    for (const PartnerReview &review : from) {
        if (!m_hidden.contains(review.id))
            out.append(review);
    }
    return out;
}

std::int64_t ReviewPages::rest() const
{
    if (m_loaded)
        return 0;
    // With reviewCount 7 and two reviews shown, this gives 5.
    return m_game.reviewCount - std::int64_t(shown().size());
}

void ReviewPages::load()
{
    // One page at a time: a second fetch would use the same cursor and append the same page twice.
    if (m_loading)
        return;
    m_loading = true;
    m_failed = false;
    Q_EMIT changed();
    m_pages.start([&] { return fetch(m_playerId, m_game.gameId, m_cursor, m_generation); },
                  QStringLiteral("partners: reviews"));
}

QCoro::Task<> ReviewPages::fetch(QString playerId, QString gameId, QString cursor, quint64 generation)
{
    // The object can be destroyed during the await, so no member may be touched before this
    // pointer is checked.
    QPointer self(this);
    Api::Query query{{QStringLiteral("subject"), playerId}, {QStringLiteral("game_id"), gameId}};
    if (!cursor.isEmpty())
        query.append({QStringLiteral("cursor"), cursor});
    bool failed = false;
    // Items gather in a local list, so one that throws halfway leaves the loaded pages unchanged.
    QList<PartnerReview> page;
    QString next;
    try {
        const JsonValue answer = co_await m_api.get(routes::matchComments(), std::move(query));
        if (!self || generation != m_generation)
            co_return;
        if (!answer.isObject())
            answer.fail("expected an object");
        for (const JsonValue &item : answer["items"].items())
            page.append(readReview(item, m_user));
        next = answer["cursor"].textOr({});
    } catch (const Cancelled &) {
        // Cancellation is not a failure, so it must skip the m_failed path below.
        throw;
    } catch (const std::exception &error) {
        qDebug().noquote() << "partners: reviews failed:" << error.what();
        failed = true;
    }
    // Needed again because a thrown request bypasses the check inside the try block.
    if (!self || generation != m_generation)
        co_return;
    if (failed) {
        // Pages and cursor stay as they were, so the next load() retries the same page.
        m_failed = true;
    } else {
        QList<PartnerReview> loaded = m_loaded.value_or(QList<PartnerReview>());
        loaded.append(page);
        m_loaded = std::move(loaded);
        m_cursor = next;
    }
    m_loading = false;
    Q_EMIT changed();
}

PartnerReview ReviewPages::readReview(const JsonValue &item, const QString &user)
{
    const JsonValue likes = item["likes"];
    const JsonValue author = item["author"];
    return PartnerReview{
        .id = item["id"].text(),
        .name = item["name"].textOr({}),
        .publishedAt = model::time(item["published_at"]).toLocalTime(),
        .text = item["text"].textOr({}),
        .likes = likes.isNull() ? 0 : likes.truncated(),
        .liked = item["liked"].isTrue(),
        .mine = author.isText() && author.text() == user,
    };
}

QString ReviewPages::actionKey(const QString &reviewId)
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return QString::number(micros.count()) + u'-' + reviewId;
}

QCoro::Task<> ReviewPages::act(QString action, QString reviewId)
{
    QPointer self(this);
    Api::RequestOptions options{.headers = {{QStringLiteral("Idempotency-Key"), actionKey(reviewId)}}};
    const bool report = action == QLatin1String("report");
    if (report)
        options.body = JsonBody(QJsonObject{});
    QByteArray method(report ? "POST" : "DELETE");
    const QString path = report ? routes::matchCommentReports(reviewId) : routes::matchComment(reviewId);
    co_await m_api.request(std::move(method), path, std::move(options));
    if (!self)
        co_return;
    // Reached only if the request did not throw. follow() never clears this set, so the review
    // stays hidden when its page is loaded again.
    m_hidden.insert(reviewId);
    Q_EMIT changed();
}

} // namespace tarvolin
