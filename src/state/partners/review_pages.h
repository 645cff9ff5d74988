// ReviewPages: the public reviews one partner card shows of its chosen game: the document's first
// two until the card asks for pages of GET /match/comments, the loaded pages from then on, less
// the reviews the card reported, deleted or hid, which leave at once. Pages, cursor and failure
// belong to the game they were asked for: another game starts again from its document reviews,
// and a page that arrives for a game no longer followed is dropped.
#pragma once

#include "api/models/partner_records.h"
#include "api/task_scope.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <cstdint>
#include <optional>

namespace tarvolin {

class Api;
class JsonValue;

class ReviewPages : public QObject
{
    Q_OBJECT

public:
    // The document's reviews shown before any page is loaded.
    static constexpr qsizetype kFirst = 2;

    // `user` marks the account's own reviews.
    ReviewPages(Api &api, QString user, QObject *parent = nullptr);

    // The player and the chosen game with the document's copy of its reviews; a game other than
    // the one followed drops what was loaded for it.
    void follow(const QString &playerId, const PartnerGame &game);
    const QString &gameId() const { return m_game.gameId; }

    QList<PartnerReview> shown() const;
    // The reviews not shown while nothing is loaded; 0 once pages are.
    std::int64_t rest() const;
    bool isLoaded() const { return m_loaded.has_value(); }
    // The last page named a further one.
    bool hasMore() const { return !m_cursor.isEmpty(); }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }

    // Asks for the next page (the first while nothing is loaded).
    void load();
    // "report", "delete" or "hide" of a review; once the server took it the review leaves the
    // shown ones. Throws what the request threw.
    [[nodiscard]] QCoro::Task<> act(QString action, QString reviewId);

    // One review of a page, read leniently where the server may send null.
    static PartnerReview readReview(const JsonValue &item, const QString &user);
    // The key of a review action: the time in microseconds, "-" and the review's id.
    static QString actionKey(const QString &reviewId);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> fetch(QString playerId, QString gameId, QString cursor, quint64 generation);

    Api &m_api;
    QString m_user;
    QString m_playerId;
    PartnerGame m_game;
    std::optional<QList<PartnerReview>> m_loaded;
    QString m_cursor;
    bool m_loading = false;
    bool m_failed = false;
    QSet<QString> m_hidden;
    quint64 m_generation = 0;
    TaskScope m_pages;
};

} // namespace tarvolin
