// GameFeedback: the games the account played with other people and may still rate, as GET
// /match/interactions lists them, and the one game the after-game prompt asks about. Each answer
// is one write under /match/interactions/<game>/, after which the list loads again. A fresh start
// does not ask about games that ended long before it.
#pragma once

#include "api/json_value.h"
#include "api/ordered_json.h"
#include "api/task_scope.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace tarvolin {

// A co-player of a played game, with what the account said of them.
struct RatedPerson
{
    QString id;
    QString name;
    QStringList marks;
    QString comment;

    static RatedPerson fromJson(const JsonValue &v);
};

// A game played together that may still be rated.
struct PlayedGame
{
    QString id;
    QString gameId;
    QDateTime endedAt;    // local time
    QDateTime deadline;   // local time
    QString impression;   // empty, "again" or "not_my_company"
    bool canReview = false;
    QList<RatedPerson> people;

    // Still open for rating at `now`.
    bool open(const QDateTime &now) const { return canReview && now < deadline; }

    static PlayedGame fromJson(const JsonValue &v);
};

class GameFeedback : public QObject
{
    Q_OBJECT

public:
    // GET /match/interactions: the reply.
    using Loader = std::function<QCoro::Task<JsonValue>()>;
    // A write under /match/interactions/: method, path part, body.
    using Writer = std::function<QCoro::Task<JsonValue>(QByteArray method, QString part,
                                                        OrderedJsonObject body)>;

    // Games that ended longer ago than this before the first load are not asked about.
    static constexpr std::chrono::seconds kFreshFor{300};

    GameFeedback(Loader load, Writer write, std::function<QDateTime()> now,
                 QObject *parent = nullptr);

    const QList<PlayedGame> &games() const { return m_games; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    const std::optional<PlayedGame> &prompt() const { return m_prompt; }
    // The games open now, in list order.
    QList<PlayedGame> open() const;

    // Loads the list; never fails: a failure keeps the list and sets failed(). Of overlapping
    // loads the newest one started applies; an older one that ends later is dropped.
    [[nodiscard]] QCoro::Task<> load();
    // The prompt does not ask about the game again.
    void later(const PlayedGame &game);
    // "again" or "not_my_company".
    [[nodiscard]] QCoro::Task<bool> impression(PlayedGame game, QString value);
    [[nodiscard]] QCoro::Task<bool> mark(PlayedGame game, QString target, QStringList marks);
    [[nodiscard]] QCoro::Task<bool> review(PlayedGame game, QString target, QString comment);
    void dispose();
    bool isDisposed() const { return m_disposed; }

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] QCoro::Task<bool> send(PlayedGame game, QByteArray method, QString part,
                                         OrderedJsonObject body);

    Loader m_load;
    Writer m_write;
    std::function<QDateTime()> m_now;
    QList<PlayedGame> m_games;
    bool m_loading = false;
    bool m_failed = false;
    std::optional<PlayedGame> m_prompt;
    QSet<QString> m_later;
    bool m_firstLoad = true;
    bool m_disposed = false;
    quint64 m_generation = 0;
};

} // namespace tarvolin
