/*
 * Runs the detection passes that turn the host's list of running executables into one current game
 * and a heartbeat to the backend. A pass in look() goes through running(), choose() and report()
 * in that order, and publishes the result between the last two. Passes can overlap, since the
 * timer, start() and answer() each begin one, so a pass number lets a newer pass overrule an older
 * one. Each step checks after its waits whether the watch still exists before using its members.
 */
#include "state/games/game_watch.h"

#include "api/api.h"
#include "api/failure_kind.h"
#include "api/models/model_reading.h"
#include "api/ordered_json.h"
#include "api/routes.h"
#include "state/games/builtin_games.h"
#include "state/games/game_data.h"
#include "state/games/game_rules.h"
#include "state/games/games_logging.h"
#include "state/preferences/preferences.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace tarvolin {

namespace {

// The widest span of times from the epoch that a start time may lie in, either way.
constexpr double kLatestMs = 8.64e15;

// The host's start time in milliseconds: a number, truncated; none below 1 or out of range.
std::optional<QDateTime> startOf(const ChannelValue &started)
{
    // Null leaves 0, and 0.9 truncates to 0; both give no time. The test below is written as a
    // negation so that NaN, which fails every comparison, is left out too.
    double ms = 0;
    if (started.isInteger())
        ms = double(started.integer());
    else if (started.isReal())
        ms = std::trunc(started.real());
    else if (!started.isNull())
        started.integer();   // not a number: the answer does not read
    // One entry with a time past any date must not cost the whole pass: its time is left out.
    if (!(ms >= 1) || ms > kLatestMs)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::LocalTime);
}

// A value of another type counts as not given.
std::optional<QString> textOf(const ChannelValue &value)
{
    return value.isText() ? std::optional(value.text()) : std::nullopt;
}

} // namespace

// The timer is only set up here: no pass runs until start(), look() or answer() is called.
GameWatch::GameWatch(Api &api, Preferences &preferences, std::function<bool()> showGame,
                     GameData &catalog, std::function<bool()> recordPlay, Messenger &host,
                     GameClock &clock, QObject *parent)
    : QObject(parent), m_api(api), m_preferences(preferences), m_showGame(std::move(showGame)),
      m_catalog(catalog), m_recordPlay(std::move(recordPlay)), m_clock(clock),
      m_host(QStringLiteral("tarvolin/games"), host),
      m_rules(std::make_unique<GameRules>(api, clock))
{
    m_timer.setInterval(kEvery);
    connect(&m_timer, &QTimer::timeout, this,
            [this] { m_tasks.start([this] { return look(); }, QStringLiteral("games: pass")); });
}

GameWatch::~GameWatch()
{
    dispose();
}

// The timer first fires a full interval after its start, so the first pass is started separately.
// After stop() the watch can be started again, after dispose() it cannot.
void GameWatch::start()
{
    if (m_disposed || m_timer.isActive())
        return;
    m_timer.start();
    m_tasks.start([this] { return look(); }, QStringLiteral("games: pass"));
}

// Only later timer passes are prevented; one already under way goes on.
void GameWatch::stop()
{
    m_timer.stop();
}

void GameWatch::dispose()
{
    if (m_disposed)
        return;
    stop();
    m_disposed = true;
    m_tasks.cancelAll();
}

// Reads a member, so after a wait the caller must test its QPointer first.
bool GameWatch::isGone() const
{
    return m_disposed;
}

QCoro::Task<> GameWatch::look()
{
    if (m_disposed)
        co_return;
    // If pass 7 is still choosing when answer() starts pass 8, pass 7 finds m_pass at 8 and leaves
    // without publishing or reporting.
    const qint64 pass = ++m_pass;
    // Rules that arrive are used from a later pass on.
    m_tasks.start([this] { return m_rules->update(); }, QStringLiteral("games: rules"));
    QPointer self(this);
    QList<RunningGame> entries;
    // Tells a failed reading from an empty list. An empty list goes on and clears the current
    // game; a failure ends the pass and leaves the last game in place.
    bool read = false;
    try {
        entries = co_await running();
        read = true;
    } catch (const Cancelled &) {
        co_return;
    } catch (const std::exception &error) {
        if (self)
            qCDebug(lcGames).noquote() << "games:" << error.what();
    }
    if (!self || isGone() || !read)
        co_return;
    m_pendingQuestion.reset();
    const std::optional<SeenGame> chosen = co_await choose(entries);
    if (!self || isGone() || pass != m_pass)
        co_return;
    // idOf gives none both for no game and for a game without an id; the comparison of names tells
    // these two apart.
    const auto idOf = [](const auto &held) { return held ? std::optional(held->gameId) : std::nullopt; };
    const auto nameOf = [](const auto &held) { return held ? std::optional(held->name) : std::nullopt; };
    const auto exeOf = [](const auto &held) { return held ? std::optional(held->exe) : std::nullopt; };
    // A change of the start time alone is no change to show.
    if (nameOf(chosen) != nameOf(m_current) || idOf(chosen) != idOf(m_current)
        || exeOf(m_pendingQuestion) != exeOf(m_question)) {
        m_current = chosen;
        m_question = m_pendingQuestion;
        Q_EMIT changed();
    }
    // Runs even when nothing changed, because the heartbeat must be repeated and a new start time
    // must be sent.
    co_await report(chosen);
}

QCoro::Task<QList<RunningGame>> GameWatch::running()
{
    ChannelValue::List wanted;
    QSet<QString> named;
    for (const QString &exe : builtin_games::executables()) {
        wanted.append(exe);
        named.insert(exe);
    }
    // Names in the rule set are already unique, so only those of the built-in table need to be
    // skipped.
    for (const QString &exe : m_rules->executables()) {
        if (!named.contains(exe))
            wanted.append(exe);
    }
    const ChannelValue answer = co_await m_host.invoke(QStringLiteral("running"), std::move(wanted));
    QList<RunningGame> entries;
    // A null answer means no entries, not a failure, so the pass goes on with nothing running.
    if (answer.isNull())
        co_return entries;
    for (const ChannelValue &item : answer.list()) {
        const ChannelValue &exe = item["exe"];
        if (!exe.isText())
            continue;
        RunningGame entry{.exe = exe.text(), .external = {}, .front = item["focused"].isBool() && item["focused"].flag(),
                          .provider = {}, .since = startOf(item["started"])};
        // A Steam id takes precedence over the provider and external id of the same entry.
        if (const ChannelValue &steam = item["steam_app"]; !steam.isNull()) {
            entry.provider = QStringLiteral("steam");
            entry.external = steam.text();
        } else {
            entry.provider = textOf(item["provider"]);
            entry.external = textOf(item["external_id"]);
        }
        entries.append(std::move(entry));
    }
    co_return entries;
}

QCoro::Task<std::optional<SeenGame>> GameWatch::choose(QList<RunningGame> entries)
{
    // An executable that no longer runs loses its first-seen time, so a later run does not inherit
    // the time of an earlier one.
    QSet<QString> runningNow;
    for (const RunningGame &entry : std::as_const(entries))
        runningNow.insert(entry.exe);
    m_firstSeen.removeIf([&](const auto &seen) { return !runningNow.contains(seen.key()); });
    QPointer self(this);
    QList<Kept> kept;
    for (const RunningGame &entry : std::as_const(entries)) {
        const GameRule *found = m_rules->rule(entry.exe);
        // An "ignore" rule wins even if other rules name games for the same executable.
        if (found && found->ignore)
            continue;
        // What no source names is never identified: only its first-seen time is kept.
        if (!found && !entry.external && !m_preferences.gameChoices().contains(entry.exe)
            && !builtin_games::titleOf(entry.exe)) {
            if (!entry.since && !m_firstSeen.contains(entry.exe))
                m_firstSeen.insert(entry.exe, m_clock.now().toLocalTime());
            continue;
        }
        // Copied before the wait, during which a finished rules download may replace the set that
        // found points into.
        std::optional<GameRule> rule = found ? std::optional(*found) : std::nullopt;
        const std::optional<SeenGame> seen = co_await identify(entry, std::move(rule));
        if (!self)
            co_return std::nullopt;
        if (seen)
            kept.append(Kept{entry, *seen});
    }
    if (kept.isEmpty())
        co_return std::nullopt;
    // A game in front wins, then the one that started earliest: one in front since 12:00 beats one
    // behind it since 10:00, but with neither in front the 10:00 one is chosen. Being stable, the
    // sort leaves ties in the host's order.
    std::stable_sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) {
        if (a.entry.front != b.entry.front)
            return a.entry.front;
        return a.game.since < b.game.since;
    });
    co_return kept.first().game;
}

QCoro::Task<> GameWatch::report(std::optional<SeenGame> chosen)
{
    // A game that may not be shown is still reported as hidden if it has a catalog id and play is
    // recorded. Otherwise nothing is reported for it.
    const bool visible = chosen && m_showGame()
                         && !m_preferences.hiddenGames().contains(chosen->name);
    const bool hidden = !visible && chosen && chosen->gameId && m_recordPlay();
    // The key sums up what would be sent, such as "Chess|12|1700000000000|false", so a new start
    // time or a change of visibility sends at once. With no game to report, key and body stay
    // empty; that body is sent once, and also on a first pass, when m_lastKey holds none.
    QString key;
    OrderedJsonObject body;
    if (visible || hidden) {
        key = chosen->name + u'|' + chosen->gameId.value_or(QString()) + u'|'
              + QString::number(chosen->since.toMSecsSinceEpoch()) + u'|'
              + (hidden ? QStringLiteral("true") : QStringLiteral("false"));
        const QString startedAt = model::isoTime(chosen->since);
        if (hidden) {
            // The hidden form leaves out the name; the visible form carries it and adds the id
            // only if there is one.
            body.insert(QStringLiteral("game_id"), *chosen->gameId)
                .insert(QStringLiteral("started_at"), startedAt)
                .insert(QStringLiteral("hidden"), true);
        } else {
            body.insert(QStringLiteral("name"), chosen->name);
            if (chosen->gameId)
                body.insert(QStringLiteral("game_id"), *chosen->gameId);
            body.insert(QStringLiteral("started_at"), startedAt);
        }
    }
    // An unchanged game is sent again on the first pass at least 60 seconds after the last
    // success. m_lastSent is set when the reply arrives, so after a reply at 0.5 s a check at 60 s
    // is still too early and the next pass sends.
    const bool due = !key.isEmpty()
                     && m_lastSent.msecsTo(m_clock.now()) >= std::chrono::milliseconds(kResend).count();
    if (key == m_lastKey && !due)
        co_return;
    QPointer self(this);
    try {
        const JsonBody request(body);
        co_await m_api.put(routes::myGame(), request);
    } catch (const Cancelled &) {
        co_return;
    } catch (...) {
        // The key stays, so a later pass sends again.
        if (self)
            qCDebug(lcGames).noquote() << "games:" << failureKind(std::current_exception());
        co_return;
    }
    if (!self || isGone())
        co_return;
    m_lastKey = key;
    m_lastSent = m_clock.now();
}

QCoro::Task<> GameWatch::answer(QString exe, std::optional<QString> gameId)
{
    // Without an id no choice is stored. The question is cleared and announced before the new
    // pass, so views can drop it without waiting for the host or the backend.
    if (gameId)
        m_preferences.setGameChoice(exe, *gameId);
    m_answered.insert(exe);
    m_question.reset();
    if (!m_disposed)
        Q_EMIT changed();
    co_await look();
}

} // namespace tarvolin
