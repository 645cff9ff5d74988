// The dev server's team sessions over the demo catalog's games: a few dozen open teams in the
// demo servers' voice rooms and across the whole service, the account's own team in a Night Raid
// room and another team it is in, every command answered with a new revision, hiding, and the
// game picks of voice rooms. Every team is told as the account that asks sees it.
#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include "api/json_value.h"

#include <optional>
#include <random>

namespace tarvolin {

class DevTeams
{
public:
    // The account's voice rooms that hold teams, with who is in them now.
    struct Room
    {
        QString guildId;
        QString channelId;
        QStringList occupants;
    };

    // An answer: its status and body (none for 204).
    struct Answer
    {
        int status = 200;
        QJsonObject body;
    };
    // What a write did: the answer, and the teams to tell their members about.
    struct Outcome
    {
        Answer reply;
        QStringList changed;
    };

    DevTeams(QString myId, QList<Room> rooms, qint64 nowMs);

    // GET /game-sessions: the open teams under the query's filter, sort and page; a preview of
    // one game with "preview".
    QJsonObject page(const QUrlQuery &query) const;
    // GET /game-sessions/games: the games of those teams, most teams first, a page at a time.
    QJsonObject games(const QUrlQuery &query) const;
    // GET /game-sessions/mine.
    QJsonObject mine() const;
    Outcome create(const JsonValue &body, qint64 nowMs);
    Outcome command(const QString &teamId, const JsonValue &body, qint64 nowMs);
    Answer hide(const QString &teamId, bool hidden);

    // The game pick of a voice room: started or joined, asked, and the account's choice.
    Answer startPick(const QString &channelId);
    Answer pick(const QString &matchId) const;
    Answer participate(const QString &matchId, const JsonValue &body);

    // One happening: a team gains or loses a player, or starts; the teams changed.
    QStringList stepLively();

    qsizetype count() const { return m_teams.size(); }
    // The voice room of the team the account leads; empty without one.
    QString ownRoom() const;
    // A running team the account is not in, as told, for the partner service to offer.
    std::optional<QJsonObject> offerable() const;

private:
    struct Team
    {
        QString id;
        QString roomId;
        QString originId;   // empty for a service-wide team
        QString gameId;
        qint64 revision = 1;
        qint64 requirementVersion = 1;
        qint64 size = 4;
        QString scope = QStringLiteral("everywhere");
        QString localEntry = QStringLiteral("open");
        QString outsideEntry = QStringLiteral("request");
        QString goal = QStringLiteral("any");
        QString terms;
        bool termsRequired = false;
        bool voiceRequired = false;
        bool hideMembers = false;
        bool isolated = false;
        bool active = true;
        bool enabled = true;
        qint64 startedMs = 0;
        QString leaderId;
        QStringList roster;
        QHash<QString, QString> stores;   // account id → store
        QHash<QString, bool> answers;
        QStringList applicants;
        QStringList admitted;
    };

    QJsonObject told(const Team &team) const;
    bool listed(const Team &team) const;
    QList<const Team *> matching(const QUrlQuery &query) const;
    QJsonObject matchOf(const QString &channelId) const;
    QString nameOf(const QString &accountId) const;
    void apply(Team &team, const JsonValue &setup);

    QString m_me;
    QList<Room> m_rooms;
    QList<Team> m_teams;
    QHash<QString, QString> m_names;   // the made-up players by id
    QSet<QString> m_hidden;            // teams the account hid
    QHash<QString, QString> m_picks;   // match id → channel id
    QHash<QString, bool> m_choices;    // match id → the account's choice, once made
    qint64 m_nextTeam = 8100;
    qint64 m_nextRoom = 88000;
    std::mt19937 m_random{7};
};

} // namespace tarvolin
