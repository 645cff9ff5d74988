// GameRules: the backend's executable rules: which executables the running-game watch asks the
// host about besides its own table, which it ignores, and which catalog games an executable
// stands for. Downloaded in pages at most once every six hours; a download with one bad rule is
// refused whole, and the rules in use change in one step.
#pragma once

#include "api/json_value.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <optional>

namespace tarvolin {

class Api;
class GameClock;

// What the rules say of one executable, merged from every rule that names it.
struct GameRule
{
    bool confirm = false;            // a "confirm" rule names it
    QStringList games;               // of its "game" and "confirm" rules, in rule order, once each
    bool ignore = false;             // an "ignore" rule names it
    std::optional<QString> ruleId;   // the rule that gave its first game, while it is the only one

    bool operator==(const GameRule &) const = default;
};

// Executable → rule, in the order the rules first named them.
struct GameRuleSet
{
    QStringList executables;
    QHash<QString, GameRule> rules;

    // Throws FormatError "bad rule <id>" at the first rule object that breaks a rule.
    static GameRuleSet index(const QList<JsonValue> &objects);
};

class GameRules : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxPages = 50;
    static constexpr std::chrono::hours kEvery{6};

    // Both outlive the rules.
    GameRules(Api &api, GameClock &clock, QObject *parent = nullptr);

    // Downloads the rules unless an attempt started less than six hours ago; never fails.
    [[nodiscard]] QCoro::Task<> update();

    const std::optional<QString> &revision() const { return m_revision; }
    const QStringList &executables() const { return m_set.executables; }
    const GameRule *rule(const QString &executable) const;

private:
    struct Download
    {
        QString revision;
        std::optional<GameRuleSet> set;   // none: nothing changed
    };
    // Every page; `since` is sent on the first as the revision held.
    QCoro::Task<Download> download(std::optional<QString> since);

    Api &m_api;
    GameClock &m_clock;
    std::optional<QString> m_revision;
    GameRuleSet m_set;
    QDateTime m_lastAttempt;
};

} // namespace tarvolin
