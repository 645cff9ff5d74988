// Partners: the client's copy of the account's partner document: its partner settings and
// profile, the one suggested person, the saved and excluded people, availability and offer pause,
// the play invites of its conversations, one team offer and the join requests around team rooms.
// Every change is a POST /partners with an action, answered by the whole new document, which
// replaces the copy; a read is GET /partners. One request cycle carries both: only the newest
// cycle applies its reply, at most one write is in flight, and a read or save asked meanwhile
// follows it. The store polls again while offers, a live invite or a suggestion need it.
#pragma once

#include "api/models/partner_records.h"
#include "api/models/team_snapshot.h"
#include "api/ordered_json.h"
#include "api/task_scope.h"
#include "state/partners/held_invite.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tarvolin {

class GameSearch;

// The offer of a team to join.
struct TeamOffer
{
    QString id;
    std::shared_ptr<GameSearch> search;
    QDateTime until;   // local time
    QStringList why;
    OfferState state = OfferState::Shown;
};

// The account's partner settings, which the settings screens write directly before save().
struct PartnerSettings
{
    bool receive = false;
    bool offers = false;
    bool showMe = false;
    bool personalize = false;
    bool showGames = false;
    bool showHours = false;
    bool showWeek = false;
    bool showReviews = false;
    std::int64_t reserve = 3;

    bool operator==(const PartnerSettings &) const = default;
};

// What the store asks of the workspace; every one is set before the store is used.
struct PartnerHooks
{
    QString user;   // the signed-in account's id
    // None: GET /partners; a body: POST /partners with it. The document.
    std::function<QCoro::Task<JsonValue>(std::optional<OrderedJsonObject> body)> request;
    std::function<QCoro::Task<std::pair<std::optional<Suggestion>, bool>>()> preview;
    std::function<QCoro::Task<QList<PartnerGame>>(QString suggestionId)> allGames;
    std::function<QCoro::Task<std::optional<Suggestion>>(QString playerId)> playerCard;
    // The workspace's one search of the team, fed the snapshot.
    std::function<std::shared_ptr<GameSearch>(const TeamSnapshot &snapshot)> team;
    std::function<QCoro::Task<>(QString playerId)> block;
    std::function<QCoro::Task<>(std::optional<QString> channelId)> refreshDM;
    std::function<QCoro::Task<>(QStringList gameIds)> cards;
    std::function<QCoro::Task<>()> refreshTeams;
    // The time offers run out by.
    std::function<QDateTime()> now;
};

class Partners : public QObject
{
    Q_OBJECT

public:
    using Invites = QHash<QString, std::shared_ptr<HeldInvite>>;   // by conversation

    static constexpr std::chrono::seconds kPollAtMost{30};

    explicit Partners(PartnerHooks hooks, QObject *parent = nullptr);
    ~Partners() override;

    const PartnerHooks &hooks() const { return m_hooks; }

    // The settings as last read, or as a screen changed them before save().
    PartnerSettings &settings() { return m_settings; }
    const PartnerSettings &settings() const { return m_settings; }
    // The settings body, keys in the server's order.
    OrderedJsonObject settingsBody() const;
    std::int64_t version() const { return m_version; }
    const PartnerProfile &profile() const { return m_profile; }
    const std::optional<SaveIssue> &issue() const { return m_issue; }
    Availability availability() const { return m_availability; }
    const std::optional<QDateTime> &nowUntil() const { return m_nowUntil; }
    const std::optional<QDateTime> &pausedUntil() const { return m_pausedUntil; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool busy() const { return m_busy; }
    const std::optional<Suggestion> &suggestion() const { return m_suggestion; }
    const std::optional<QString> &pickedGame() const { return m_pickedGame; }
    const QList<PartnerGame> &moreGames() const { return m_moreGames; }
    const QList<PartnerPerson> &saved() const { return m_saved; }
    const QList<PartnerPerson> &excluded() const { return m_excluded; }
    const Invites &invites() const { return m_invites; }
    const std::optional<TeamOffer> &offer() const { return m_offer; }
    const QHash<QString, QHash<QString, Ask>> &roomAsks() const { return m_roomAsks; }
    const QHash<QString, Ask> &myAsks() const { return m_myAsks; }
    const QHash<QString, QString> &askNames() const { return m_askNames; }
    std::int64_t remaining() const { return m_remaining; }
    std::int64_t limit() const { return m_limit; }
    // The re-poll delay in force; none while no poll is due.
    std::optional<std::chrono::seconds> pollDelay() const;

    // Flags the screens set, notify and consume; the store only holds them.
    bool partnersTab = false;
    bool openPreview = false;
    bool openWishes = false;
    // Tells the listeners; nothing once disposed.
    void notify();
    // The screen of the account's own request removes an ended one.
    void dropMyAsk(const QString &roomId);

    // Reads the document again; `revoked` first drops the suggestion and the offer.
    void sync(bool revoked = false);
    // Clears the save issue and reads again.
    void reload();
    void pick(const QString &gameId);
    std::shared_ptr<HeldInvite> inviteIn(const QString &channelId) const;
    // The first live invite from or to the player.
    std::shared_ptr<HeldInvite> liveWith(const QString &playerId) const;
    // True while `suggestion` is the one shown.
    bool isCurrent(const Suggestion &suggestion) const;
    // All games of the suggestion; those beyond its card go into moreGames(). Throws what the
    // hook threw.
    [[nodiscard]] QCoro::Task<QList<PartnerGame>> loadAllGames();

    // The writes. Each yields true when its reply was applied and false when it was refused,
    // superseded or failed; the store's fields say what happened.
    void save();
    [[nodiscard]] QCoro::Task<bool> saveProfile(PartnerProfile profile);
    [[nodiscard]] QCoro::Task<bool> invite(Suggestion suggestion, QString gameId, QString text);
    // "skip", "save", "exclude" or "block"; a failed block throws to the caller.
    [[nodiscard]] QCoro::Task<> decide(QString action);
    // "unsave", "restore" or "unexclude".
    [[nodiscard]] QCoro::Task<bool> person(QString action, PartnerPerson person);
    void setAvailability(Availability availability);
    // "dismiss", "hour", "tomorrow", "pause_game" or "hide".
    [[nodiscard]] QCoro::Task<bool> pause(QString action);
    [[nodiscard]] QCoro::Task<bool> unpause();
    void like(const PartnerReview &review);
    // The state change of a play invite, as its act.
    [[nodiscard]] QCoro::Task<bool> changeInvite(QString inviteId, InviteState wanted);

    // Stops polling and notifying for good.
    void dispose();
    bool isDisposed() const { return m_disposed; }

    // The action a wanted invite state is sent as.
    static QString inviteAction(InviteState wanted);
    // The local offset from UTC in whole minutes, truncated toward zero.
    static qint64 zoneMinutes(const QDateTime &at = QDateTime::currentDateTime());

Q_SIGNALS:
    void changed();

private:
    struct Document;
    // One request cycle: a read without a body, else a write of `action`.
    [[nodiscard]] QCoro::Task<bool> run(std::optional<OrderedJsonObject> body, QString action);
    void start(std::optional<OrderedJsonObject> body, QString action);
    Document read(const JsonValue &reply) const;
    // Applies a read document; the previous invites, for the conversations of ended ones.
    Invites apply(Document document, const QString &action);
    void fail(const std::exception_ptr &error, const QString &action, bool settingsWrite);
    // Ends the latest cycle; a save or read asked meanwhile follows.
    void finish(bool write);
    [[nodiscard]] QCoro::Task<> refreshConversation(std::optional<QString> channelId);
    bool wantsPoll() const;
    void poll();
    OrderedJsonObject body(const QString &action, const std::optional<QString> &id = {}) const;

    PartnerHooks m_hooks;
    PartnerSettings m_settings;
    std::int64_t m_version = 0;
    PartnerProfile m_profile;
    std::optional<SaveIssue> m_issue;
    Availability m_availability = Availability::Off;
    std::optional<QDateTime> m_nowUntil;
    std::optional<QDateTime> m_pausedUntil;
    bool m_loading = false;
    bool m_failed = false;
    bool m_busy = false;
    std::optional<Suggestion> m_suggestion;
    std::optional<QString> m_pickedGame;
    QList<PartnerGame> m_moreGames;
    QList<PartnerPerson> m_saved;
    QList<PartnerPerson> m_excluded;
    Invites m_invites;
    std::optional<TeamOffer> m_offer;
    QHash<QString, QHash<QString, Ask>> m_roomAsks;
    QHash<QString, Ask> m_myAsks;
    QHash<QString, QString> m_askNames;
    std::int64_t m_remaining = 3;
    std::int64_t m_limit = 3;

    quint64 m_seq = 0;
    bool m_running = false;
    bool m_syncAgain = false;
    bool m_saveAgain = false;
    bool m_revoked = false;
    // A settings save failed: the values here are the user's, not the server's, until one goes
    // through or the user reloads.
    bool m_unsaved = false;
    // A settings or profile write failed: its issue stands until one goes through or the user
    // reloads.
    bool m_issueHeld = false;
    bool m_disposed = false;
    QTimer m_timer;
    TaskScope m_tasks;
};

} // namespace tarvolin
