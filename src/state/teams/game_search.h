// GameSearch: one team search bound to a voice room. A local one (no sender) lives in the setup
// dialog and changes on the device only; a live one mirrors one team of the server, is fed its
// snapshots by the store and sends its commands through the store's sender, one at a time.
#pragma once

#include "api/task_scope.h"
#include "state/teams/team_enums.h"

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace tarvolin {

struct TeamSnapshot;

// What a team object of the server says of the team; read whole or not at all.
struct TeamFields
{
    QString roomId;
    std::optional<QString> id;         // none for a local search
    std::optional<QString> originId;   // the room the team was made from
    std::int64_t revision = 0;
    std::int64_t requirementVersion = 0;
    bool inside = false;               // the user is in the team
    bool isolated = false;             // the team has a room of its own
    std::optional<std::int64_t> occupied;    // seats taken; none until a snapshot came
    std::optional<std::int64_t> available;   // seats offered to others
    QStringList teamStores;
    QString leaderId;
    QString gameId;
    std::int64_t size = 2;
    SearchScope scope = SearchScope::Server;
    SearchEntry localEntry = SearchEntry::Open;
    SearchEntry outsideEntry = SearchEntry::Request;
    QString terms;
    TeamGoal goal = TeamGoal::Any;
    bool voiceRequired = false;
    QList<TeamReason> reasons;         // in the enumeration's order
    std::optional<QDateTime> startedAt;
    bool termsRequired = false;
    bool hideMembers = false;          // members are not shown to outsiders
    QList<std::pair<QString, QString>> stores;   // account id → store, in the server's order
    std::optional<QString> myStore;
    StoreFit storeFit = StoreFit::Same;
    bool active = false;               // started at least once
    bool enabled = false;              // running now
    QHash<QString, bool> answers;      // account id → plays this game
    QSet<QString> applicants;
    QSet<QString> admitted;
    QStringList roster;
    QHash<QString, QString> names;     // account id → display name
};

class GameSearch : public QObject, public TeamFields
{
    Q_OBJECT

public:
    // The members of a command's or a setup's body, in their order.
    using Args = QList<std::pair<QString, QJsonValue>>;
    // Sends one command of the search; throws what the server or the network did.
    using Sender = std::function<QCoro::Task<bool>(GameSearch &search, QString action, Args args)>;

    GameSearch(QString room, QString game, QString leader, SearchScope offeredTo,
               std::int64_t seats, QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    const std::optional<QString> &error() const { return m_error; }
    // The command whose failure error() tells, until the next command or a newer snapshot.
    const std::optional<QString> &failedAction() const { return m_failedAction; }
    // That failure was the server's refusal, not a lost connection.
    bool refused() const { return m_refused; }
    bool live() const { return bool(m_sender); }
    void setSender(Sender sender) { m_sender = std::move(sender); }

    // Applies a snapshot of the team; an older revision of the same team changes nothing. A
    // snapshot with a missing or wrong value throws FormatError and changes nothing either.
    void receive(const TeamSnapshot &snapshot);
    // One command; false at once without a sender or while another runs. Never throws: a
    // failure's text goes into error().
    [[nodiscard]] QCoro::Task<bool> send(QString action, Args args = {});
    // Ends a pending command or a failed save with this text.
    void fail(QString text);
    // Sends the command that failed once more; nothing without one.
    void retry();
    // The body that makes or changes the team.
    Args setup() const;

    // Local only: another game clears the answers and the started state.
    void change(const QString &gameId, SearchScope scope, std::int64_t size);
    // The commands: on a local search they change it in place; on a live one they are sent and
    // the search changes with the answer (not awaited, except reserve).
    void admit(const QString &accountId);
    void decline(const QString &accountId);
    [[nodiscard]] QCoro::Task<bool> reserve();
    void apply(const QString &accountId, bool on = true);
    void start();
    void stop();
    void answer(const QString &accountId, bool yes);

    // Seats against the account ids present in the room and its voice limit (0: none).
    bool leads(const QString &accountId) const { return accountId == leaderId; }
    QStringList players(const QStringList &present) const;
    std::int64_t missing(const QStringList &present) const;
    std::int64_t open(const QStringList &present, std::int64_t limit) const;
    SearchState stateIn(const QStringList &present, std::int64_t limit) const;
    bool showsMembersTo(const QString &accountId, const QStringList &present) const;

    // The text a failure is kept as.
    static QString failureText(const std::exception &failure);

Q_SIGNALS:
    void changed();

private:
    std::int64_t taken(const QStringList &present) const;
    // Sends without waiting; the outcome shows in the search.
    void post(QString action, Args args);

    Sender m_sender;
    bool m_busy = false;
    std::optional<QString> m_error;
    std::optional<QString> m_failedAction;
    Args m_failedArgs;
    bool m_refused = false;
    TaskScope m_tasks;
};

} // namespace tarvolin
