// PartyPick: the client side of one room game pick: it starts or joins the pick of a voice
// channel, polls it every 4 seconds while its panel is open and sends the user's choice to take
// part. The panel owns it and disposes it when it closes.
#pragma once

#include "api/task_scope.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>

namespace tarvolin {

class Api;
class JsonValue;

struct PartyGame
{
    QString gameId;
    std::int64_t owners = 0;   // counted people who own it
    QString compatibility;     // "same", "compatible", "incompatible", else unknown
};

struct PartyPerson
{
    QString accountId;
    QString choice;            // "yes" once the person opted in, "pending" until asked
    bool counted = false;      // the person's games are counted
};

struct PartyMatch
{
    QString id;
    std::int64_t covered = 0;  // people whose games are counted
    QList<PartyGame> games;
    QList<PartyPerson> people;

    qsizetype agreed() const;
    QString choiceOf(const QString &accountId) const;

    static PartyMatch fromJson(const JsonValue &v);
};

class PartyPick : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kPoll{4};

    PartyPick(Api &api, QString channelId, QObject *parent = nullptr);
    ~PartyPick() override;

    const QString &channelId() const { return m_channelId; }
    const std::optional<PartyMatch> &match() const { return m_match; }
    // The last failure, for the panel's sentence; a refusal is an ApiError.
    const std::exception_ptr &error() const { return m_error; }
    bool busy() const { return m_busy; }
    bool polling() const { return m_timer.isActive(); }

    // Starts or joins the channel's pick and starts polling.
    [[nodiscard]] QCoro::Task<> open();
    // One poll, as each tick of the timer runs it.
    [[nodiscard]] QCoro::Task<> poll();
    // true: count my games; false: leave me out.
    [[nodiscard]] QCoro::Task<> choose(bool participating);
    // Stops the polling; nothing is told afterwards.
    void dispose();

Q_SIGNALS:
    void changed();

private:
    void notify();

    Api &m_api;
    QString m_channelId;
    std::optional<PartyMatch> m_match;
    std::exception_ptr m_error;
    bool m_busy = false;
    bool m_disposed = false;
    int m_generation = 0;
    QTimer m_timer;
    TaskScope m_tasks;
};

} // namespace tarvolin
