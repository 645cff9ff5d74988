// The dev server's partner service for the demo account: its partner settings and profile, a
// suggested person at a time with games, week and reviews, saved and excluded people, a team offer
// with its countdown, join requests to the account's team room and its own request elsewhere, play
// invites in each of their states, and played games waiting for ratings. Every action answers with
// the whole new document and names the events to tell.
#pragma once

#include "api/json_value.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolin {

class DevPartners
{
public:
    // An answer with the gateway events it causes.
    struct Answer
    {
        int status = 200;
        QJsonObject body;
        QStringList events;
    };

    // `ownRoom` is the voice room of the account's team, `offerTeam` a team to offer (as told).
    DevPartners(QString myId, QString ownRoom, std::optional<QJsonObject> offerTeam, qint64 nowMs);

    // GET /partners.
    QJsonObject document(qint64 nowMs) const;
    // POST /partners.
    Answer act(const JsonValue &body, qint64 nowMs);
    // GET /partners/preview: the account as others are shown it.
    QJsonObject preview() const;
    // GET /partners/player: a person the account met here or one of the friends who show their
    // card; none for anyone else.
    std::optional<QJsonObject> player(const QString &playerId) const;
    // GET /partners/games: every game of the suggestion.
    QJsonObject games(const QString &suggestionId) const;
    // GET /match/comments: a page of the public reviews of a player in a game.
    QJsonObject comments(const QString &playerId, const QString &gameId, const QString &cursor) const;
    // POST /match/comments/{id}/reports (`report`), else DELETE /match/comments/{id}.
    Answer review(const QString &reviewId, bool report);
    // GET /match/interactions.
    QJsonObject interactions() const;
    // A rating of a played game ("impression", "feedback" or "comments"); 404 for an unknown one.
    Answer rate(const QString &gameId, const QString &part, const JsonValue &body);
    // The leader admitted or declined a request to the account's own room: an admitted one holds
    // its seat for two minutes. The events to tell; none when nobody asked.
    QStringList answerAsk(const QString &player, bool admitted, qint64 nowMs);
    // Now and then a new suggestion, a new offer or a new invite; the events to tell.
    QStringList stepLively(qint64 nowMs);

private:
    QJsonObject suggestion(qsizetype at) const;
    // The card of the suggested person `at`, or of the friend `at`.
    QJsonObject card(qsizetype at, bool ofFriend) const;
    // Every review of the player of a suggestion in a game, newest first; none by the player.
    QList<QJsonObject> reviewsOf(const QString &suggestionId, const QString &gameId, const QString &playerId) const;
    QJsonObject offer(qint64 nowMs) const;
    Answer told(QStringList events, qint64 nowMs) const;
    static Answer refused(int status, const QString &error);

    QString m_me;
    QString m_ownRoom;
    std::optional<QJsonObject> m_offerTeam;
    QJsonObject m_settings;
    QJsonObject m_profile;
    qsizetype m_current = 0;   // index into the candidates; past the end: none left
    QJsonArray m_saved;
    QJsonArray m_excluded;
    QSet<QString> m_liked;   // review ids
    QSet<QString> m_reported;
    QSet<QString> m_removed;
    QString m_availability = QStringLiteral("open");
    std::optional<qint64> m_pausedUntilMs;
    QString m_offerId = QStringLiteral("6001");
    QString m_offerState = QStringLiteral("shown");
    qint64 m_offerUntilMs = 0;
    QList<QJsonObject> m_invites;
    QJsonArray m_asks;
    QList<QJsonObject> m_played;
    qint64 m_remaining = 2;
    qint64 m_steps = 0;
    qint64 m_nextId = 6100;
};

} // namespace tarvolin
