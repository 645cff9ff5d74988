// GameWatch: finds out which game the user is playing and tells the backend. Every 15 seconds it
// asks the host which of the executables it cares about run, identifies each (a remembered choice,
// the server's rules, the built-in table or the backend's resolution), picks one, publishes it as
// current(), asks which game was meant when the backend cannot tell, and sends the now-playing
// heartbeat, visible or hidden as the account's privacy says.
#pragma once

#include "api/task_scope.h"
#include "channels/method_channel.h"
#include "state/games/game_clock.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvolin {

class Api;
class GameData;
class GameRules;
class Preferences;
struct GameRule;

// One executable of the host's answer.
struct RunningGame
{
    QString exe;                       // lower case
    std::optional<QString> external;   // the store's id of the game
    bool front = false;                // one of its processes owns the foreground window
    std::optional<QString> provider;   // the store's name
    std::optional<QDateTime> since;    // the start of its earliest process
};

struct SeenGame
{
    std::optional<QString> gameId;
    QString name;
    QDateTime since;

    bool operator==(const SeenGame &) const = default;
};

struct GameCandidate
{
    QString id;
    QString name;

    bool operator==(const GameCandidate &) const = default;
};

// Which of these games is the executable?
struct GameQuestion
{
    QString exe;
    QList<GameCandidate> candidates;

    bool operator==(const GameQuestion &) const = default;
};

class GameWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kEvery{15};
    static constexpr std::chrono::seconds kResend{60};
    static constexpr std::chrono::minutes kMatchedKept{60};
    static constexpr std::chrono::minutes kUnmatchedKept{10};
    static constexpr std::chrono::minutes kFailureKept{1};

    // The switches are read from the account at every use; everything given outlives the watch.
    GameWatch(Api &api, Preferences &preferences, std::function<bool()> showGame, GameData &catalog,
              std::function<bool()> recordPlay, Messenger &host,
              GameClock &clock = SystemGameClock::instance(), QObject *parent = nullptr);
    ~GameWatch() override;

    // Starts the 15 s passes with one at once, unless they run already.
    void start();
    bool isStarted() const { return m_timer.isActive(); }
    // One detection pass; never fails.
    [[nodiscard]] QCoro::Task<> look();
    // The user's answer to question(): a catalog id, or none for none of the candidates. Ends with
    // the pass it starts.
    [[nodiscard]] QCoro::Task<> answer(QString exe, std::optional<QString> gameId);
    void stop();
    // Stops and ends every notification for good.
    void dispose();

    const std::optional<SeenGame> &current() const { return m_current; }
    const std::optional<GameQuestion> &question() const { return m_question; }
    GameRules &rules() { return *m_rules; }

Q_SIGNALS:
    // current() or question() changed.
    void changed();

private:
    struct Resolution
    {
        QDateTime at;
        std::optional<QString> gameId;
        std::optional<QString> name;
    };
    struct Kept
    {
        RunningGame entry;
        SeenGame game;
    };

    QCoro::Task<QList<RunningGame>> running();
    QCoro::Task<std::optional<SeenGame>> choose(QList<RunningGame> entries);
    QCoro::Task<std::optional<SeenGame>> identify(RunningGame entry, std::optional<GameRule> rule);
    QCoro::Task<std::optional<QString>> title(QString gameId);
    QCoro::Task<std::optional<Resolution>> resolve(RunningGame entry, std::optional<GameRule> rule);
    QCoro::Task<> report(std::optional<SeenGame> chosen);
    void askAbout(const QString &exe);
    bool isGone() const;

    Api &m_api;
    Preferences &m_preferences;
    std::function<bool()> m_showGame;
    GameData &m_catalog;
    std::function<bool()> m_recordPlay;
    GameClock &m_clock;
    MethodChannel m_host;
    std::unique_ptr<GameRules> m_rules;

    std::optional<SeenGame> m_current;
    std::optional<GameQuestion> m_question;
    std::optional<QString> m_lastKey;
    QDateTime m_lastSent = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    QTimer m_timer;
    qint64 m_pass = 0;
    QHash<QString, Resolution> m_resolutions;          // by executable, provider and store id
    QHash<QString, QList<GameCandidate>> m_candidates; // by executable
    QHash<QString, QDateTime> m_firstSeen;             // by executable
    std::optional<GameQuestion> m_pendingQuestion;
    QSet<QString> m_answered;
    bool m_disposed = false;
    TaskScope m_tasks;
};

} // namespace tarvolin
