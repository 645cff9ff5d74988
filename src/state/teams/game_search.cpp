/*
 * Turns a server team object into the fields of a search, runs the search's commands and works out
 * its seats. readInto() fills a copy, which receive() swaps in only once all of it was read.
 * Commands such as admit() and start() branch on live(): without a sender they edit the fields and
 * emit changed(), with one they go through post() to send(). There m_busy admits one command at a
 * time, and a failed one is kept for retry(). The seat functions change nothing; they compute from
 * the fields and the accounts present.
 */
#include "state/teams/game_search.h"

#include "api/api_error.h"
#include "api/errors.h"
#include "api/json_fields.h"
#include "api/models/model_reading.h"
#include "api/models/team_snapshot.h"

#include <QPointer>

#include <algorithm>

namespace tarvolin {

namespace {

// The member of `E` with the name under `key`; `fallback` when absent, none given: required.
template<typename E>
E member(const JsonValue &value, std::optional<E> fallback = std::nullopt)
{
    // The fallback covers an absent value only. A name that is present but unknown fails even
    // where a fallback was given.
    if (value.isNull() && fallback)
        return *fallback;
    const std::optional<E> found = named<E>(value.text());
    if (!found)
        value.fail("unknown name");
    return *found;
}

// Every text of the list, compared without "_" and in lower case, against the names.
QList<TeamReason> reasonsOf(const JsonValue &value)
{
    QSet<QString> words;
    for (const QString &word : model::ids(value))
        words.insert(QString(word).remove(u'_').toLower());
    // Walking the names instead of the words gives the enumeration's order, drops repeats and
    // skips unknown words without failing. A word "A_b" is looked up as "ab". The index doubles as
    // the enumerator, so the values must run from 0 without gaps in the order of the names.
    QList<TeamReason> reasons;
    for (std::size_t i = 0; i < EnumNames<TeamReason>::names.size(); ++i) {
        const auto reason = TeamReason(i);
        if (words.contains(nameOf(reason).toLower()))
            reasons.append(reason);
    }
    return reasons;
}

// The text members of an object in its order; absent is empty, any other value fails.
QList<std::pair<QString, QString>> textPairs(const JsonValue &value)
{
    QList<std::pair<QString, QString>> pairs;
    if (value.isNull())
        return pairs;
    // The key is a view that need not end in a zero byte, so its length is passed along.
    value.forEachField([&](std::string_view key, const JsonValue &text) {
        pairs.append({QString::fromUtf8(key.data(), qsizetype(key.size())), text.text()});
    });
    return pairs;
}

QSet<QString> idSet(const JsonValue &value)
{
    const QStringList ids = model::ids(value);
    return QSet<QString>(ids.begin(), ids.end());
}

// May throw halfway with some fields already written, so it must be given a copy and not the live
// search.
void readInto(TeamFields &f, const TeamSnapshot &snapshot)
{
    const JsonFields<"requirement_version", "origin_id", "leader_id", "size", "scope",
                     "local_entry", "outside_entry", "goal", "active", "enabled", "inside",
                     "isolated", "terms_required", "hide_members", "voice_required", "terms",
                     "language", "occupied", "available", "started_at", "stores", "team_stores",
                     "names", "roster", "my_store", "store_fit", "reasons", "answers",
                     "applicants", "admitted">
        t(snapshot.team);
    f.id = snapshot.id;
    f.roomId = snapshot.roomId;
    f.revision = snapshot.revision;
    f.requirementVersion = t.get<"requirement_version">().integerOr(0);
    f.originId = t.get<"origin_id">().optText();
    f.leaderId = t.get<"leader_id">().textOr(QString());
    // The size here and the scope below have no fallback: a team without them is refused, while
    // most other fields have a default.
    f.size = t.get<"size">().integer();
    f.gameId = snapshot.gameId;
    f.scope = member<SearchScope>(t.get<"scope">());
    f.localEntry = member(t.get<"local_entry">(), std::optional(SearchEntry::Open));
    f.outsideEntry = member(t.get<"outside_entry">(), std::optional(SearchEntry::Request));
    f.goal = member(t.get<"goal">(), std::optional(TeamGoal::Any));
    f.active = t.get<"active">().isTrue();
    f.enabled = t.get<"enabled">().isTrue();
    f.inside = t.get<"inside">().isTrue();
    f.isolated = t.get<"isolated">().isTrue();
    f.termsRequired = t.get<"terms_required">().isTrue();
    f.hideMembers = t.get<"hide_members">().isTrue();
    f.voiceRequired = t.get<"voice_required">().isTrue();
    f.terms = t.get<"terms">().textOr(QString());
    // The language is not kept, but one that is present must still be text, or the whole snapshot
    // is refused.
    if (const JsonValue language = t.get<"language">(); !language.isNull())
        (void)language.text();
    // From the first snapshot on, both counts hold a value, 0 when the server left them out, so
    // taken() and open() stop counting the people present.
    f.occupied = t.get<"occupied">().integerOr(0);
    f.available = t.get<"available">().integerOr(0);
    // A start time or store that cannot be read is none, not a reason to refuse the team.
    const JsonValue &started = t.get<"started_at">();
    f.startedAt = started.isText() ? model::parseTime(started.textView()) : std::nullopt;
    f.stores = textPairs(t.get<"stores">());
    f.teamStores = model::ids(t.get<"team_stores">());
    // The target starts as a copy of the current fields, so without this clear, names that the
    // server dropped would live on. The answers below are cleared for the same reason.
    f.names.clear();
    for (const auto &[id, name] : textPairs(t.get<"names">()))
        f.names.insert(id, name);
    f.roster = model::ids(t.get<"roster">());
    const JsonValue &mine = t.get<"my_store">();
    // An empty text counts as no store.
    f.myStore = mine.isText() && !mine.textView().empty() ? std::optional(mine.text()) : std::nullopt;
    f.storeFit = member(t.get<"store_fit">(), std::optional(StoreFit::Unknown));
    f.reasons = reasonsOf(t.get<"reasons">());
    f.answers.clear();
    if (const JsonValue answers = t.get<"answers">(); !answers.isNull()) {
        answers.forEachField([&](std::string_view key, const JsonValue &yes) {
            f.answers.insert(QString::fromUtf8(key.data(), qsizetype(key.size())), yes.flag());
        });
    }
    f.applicants = idSet(t.get<"applicants">());
    f.admitted = idSet(t.get<"admitted">());
}

} // namespace

// The inherited TeamFields members cannot stand in the initializer list, hence the assignments.
// Without id and sender the search starts out local.
GameSearch::GameSearch(QString room, QString game, QString leader, SearchScope offeredTo,
                       std::int64_t seats, QObject *parent)
    : QObject(parent)
{
    roomId = std::move(room);
    gameId = std::move(game);
    leaderId = std::move(leader);
    scope = offeredTo;
    size = seats;
}

void GameSearch::receive(const TeamSnapshot &snapshot)
{
    // An equal revision is applied again. With revision 7 held, 6 is dropped and 7 is taken; a
    // local search has no id yet, so it takes its first snapshot whatever the revision.
    if (id == snapshot.id && snapshot.revision < revision)
        return;
    TeamFields next = *this;
    readInto(next, snapshot);
    static_cast<TeamFields &>(*this) = std::move(next);
    m_error.reset();
    m_failedAction.reset();
    Q_EMIT changed();
}

QCoro::Task<bool> GameSearch::send(QString action, Args args)
{
    if (!m_sender || m_busy)
        co_return false;
    // Set before the first suspension, so a second command made meanwhile returns false at the
    // check above.
    m_busy = true;
    m_error.reset();
    m_failedAction.reset();
    Q_EMIT changed();
    QPointer self(this);
    const Sender sender = m_sender;   // the search may go while the command runs
    // The originals are moved into the sender, so these copies are what a failure leaves for
    // retry().
    const QString sent = action;
    const Args sentArgs = args;
    std::optional<QString> failure;
    bool refusal = false;
    bool result = false;
    try {
        result = co_await sender(*this, std::move(action), std::move(args));
    } catch (const Cancelled &) {
        throw;
    } catch (const std::exception &error) {
        // The exception lives only inside this handler, so its text and kind are copied out for
        // use below.
        failure = failureText(error);
        refusal = dynamic_cast<const ApiError *>(&error) != nullptr;
    }
    // The search may have been deleted during the wait. Up to here only locals are used; members
    // may be touched only after this check.
    if (!self)
        co_return false;
    if (failure) {
        // Recorded before fail() emits changed(), so that listeners see the error together with
        // its command.
        m_failedAction = sent;
        m_failedArgs = sentArgs;
        m_refused = refusal;
        fail(*failure);
        co_return false;
    }
    m_busy = false;
    Q_EMIT changed();
    co_return result;
}

// Does not touch m_failedAction: an error set from outside send() gives retry() nothing new to
// repeat.
void GameSearch::fail(QString text)
{
    m_busy = false;
    m_error = std::move(text);
    Q_EMIT changed();
}

QString GameSearch::failureText(const std::exception &failure)
{
    // A refusal with status 409 and error "full" becomes "ApiError(409, full)".
    if (const auto *refused = dynamic_cast<const ApiError *>(&failure)) {
        return QStringLiteral("ApiError(") + QString::number(refused->status()) + QStringLiteral(", ")
               + refused->error() + u')';
    }
    return QString::fromUtf8(failure.what());
}

void GameSearch::retry()
{
    if (!m_failedAction || !live())
        return;
    // post() takes its arguments by value, so they survive send() clearing m_failedAction.
    post(*m_failedAction, m_failedArgs);
}

GameSearch::Args GameSearch::setup() const
{
    // The qint64 casts pick one QJsonValue constructor; std::int64_t can be another type, for
    // which the call would be ambiguous.
    return {
        {QStringLiteral("size"), qint64(size)},
        {QStringLiteral("game_id"), gameId},
        {QStringLiteral("scope"), nameOf(scope)},
        {QStringLiteral("local_entry"), nameOf(localEntry)},
        {QStringLiteral("outside_entry"), nameOf(outsideEntry)},
        {QStringLiteral("goal"), nameOf(goal)},
        {QStringLiteral("voice_required"), voiceRequired},
        {QStringLiteral("hide_members"), hideMembers},
        {QStringLiteral("terms"), terms},
        {QStringLiteral("terms_required"), termsRequired},
    };
}

void GameSearch::change(const QString &game, SearchScope newScope, std::int64_t newSize)
{
    // Answers say who plays the old game, so they go with it, and the search falls back to
    // Offered. A new size or scope alone keeps both.
    if (game != gameId) {
        gameId = game;
        answers.clear();
        active = false;
        enabled = false;
    }
    size = newSize;
    scope = newScope;
    Q_EMIT changed();
}

void GameSearch::post(QString action, Args args)
{
    m_tasks.start([&] { return send(std::move(action), std::move(args)); },
                  QStringLiteral("team search: command"));
}

void GameSearch::admit(const QString &accountId)
{
    if (live())
        return post(QStringLiteral("admit"), {{QStringLiteral("target"), accountId}});
    applicants.remove(accountId);
    admitted.insert(accountId);
    Q_EMIT changed();
}

void GameSearch::decline(const QString &accountId)
{
    if (live())
        return post(QStringLiteral("decline"), {{QStringLiteral("target"), accountId}});
    applicants.remove(accountId);
    Q_EMIT changed();
}

// True at once for a user already in the team. Otherwise it sends the requirement version last
// read; a local search gets false, as send() has no sender.
QCoro::Task<bool> GameSearch::reserve()
{
    if (inside)
        co_return true;
    Args args{{QStringLiteral("requirement_version"), qint64(requirementVersion)}};
    QString action = QStringLiteral("join");
    co_return co_await send(std::move(action), std::move(args));
}

void GameSearch::apply(const QString &accountId, bool on)
{
    if (live()) {
        // The account is not sent; `accountId` matters only to the local branch, as in answer().
        return post(on ? QStringLiteral("apply") : QStringLiteral("withdraw"),
                    {{QStringLiteral("requirement_version"), qint64(requirementVersion)}});
    }
    if (on)
        applicants.insert(accountId);
    else
        applicants.remove(accountId);
    Q_EMIT changed();
}

void GameSearch::start()
{
    // The first start of a live team is "activate"; once it is active, a start after a stop is
    // "start".
    if (live())
        return post(active ? QStringLiteral("start") : QStringLiteral("activate"), {});
    active = true;
    enabled = true;
    m_error.reset();
    Q_EMIT changed();
}

void GameSearch::stop()
{
    if (live())
        return post(QStringLiteral("stop"), {});
    // `active` stays true, which makes stateIn() say Paused and not Offered.
    enabled = false;
    m_error.reset();
    Q_EMIT changed();
}

void GameSearch::answer(const QString &accountId, bool yes)
{
    if (live())
        return post(QStringLiteral("answer"), {{QStringLiteral("yes"), yes}});
    answers.insert(accountId, yes);
    Q_EMIT changed();
}

// A started server team answers with its roster, whoever is present. Otherwise the leader and
// those who said yes count, and no answer is a no: with A leading, B on yes and C silent, the
// result is A and B.
QStringList GameSearch::players(const QStringList &present) const
{
    if (id && active)
        return roster;
    QStringList result;
    for (const QString &accountId : present) {
        if (leads(accountId) || answers.value(accountId, false))
            result.append(accountId);
    }
    return result;
}

std::int64_t GameSearch::taken(const QStringList &present) const
{
    return occupied ? *occupied : std::int64_t(players(present).size());
}

std::int64_t GameSearch::missing(const QStringList &present) const
{
    // Size 5 with 2 taken leaves 3, with 6 taken 0. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp requires.
    return std::clamp(size - taken(present), std::int64_t(0), std::max<std::int64_t>(size, 0));
}

std::int64_t GameSearch::open(const QStringList &present, std::int64_t limit) const
{
    if (!active || !enabled)
        return 0;
    const std::int64_t base = available ? *available : missing(present);
    if (limit < 1)
        return base;
    // Everyone present uses up the voice limit, players or not: with 3 seats offered, a limit of 5
    // and 4 present, 1 is open.
    const std::int64_t free = std::clamp(limit - std::int64_t(present.size()), std::int64_t(0),
                                         std::max<std::int64_t>(base, 0));
    return std::clamp(base, std::int64_t(0), free);
}

// The order decides: a full team is Full even when stopped, and a room at its limit is NoSeat
// before Paused is considered.
SearchState GameSearch::stateIn(const QStringList &present, std::int64_t limit) const
{
    if (!active)
        return SearchState::Offered;
    if (taken(present) >= size)
        return SearchState::Full;
    if (limit >= 1 && std::int64_t(present.size()) >= limit)
        return SearchState::NoSeat;
    return enabled ? SearchState::Searching : SearchState::Paused;
}

bool GameSearch::showsMembersTo(const QString &accountId, const QStringList &present) const
{
    if (!hideMembers)
        return true;
    // For a server team only the user's own membership counts, not `accountId`; a local search
    // goes by presence in the room.
    return id ? inside : present.contains(accountId);
}

} // namespace tarvolin
