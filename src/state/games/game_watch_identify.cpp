// How the watch tells which game a running executable is.
#include "state/games/game_watch.h"

#include "api/api.h"
#include "api/failure_kind.h"
#include "api/ordered_json.h"
#include "api/routes.h"
#include "state/games/builtin_games.h"
#include "state/games/game_data.h"
#include "state/games/game_rules.h"
#include "state/games/games_logging.h"
#include "state/preferences/preferences.h"

#include <QPointer>

namespace tarvolin {

namespace {

// Gives milliseconds, the unit of QDateTime::msecsTo, so a kept span can be compared with an
// entry's age: 1 minute becomes 60000.
qint64 msOf(std::chrono::minutes age)
{
    return std::chrono::milliseconds(age).count();
}

} // namespace

// Settles the game id in a fixed order: the stored choice, then a rule with exactly one game and
// no confirming, then the server's resolution. The name starts as the built-in title and falls
// back to the catalog. Without a name the result is none, even when an id is known. The parameters
// are taken by value so that they live in the coroutine across its waits.
QCoro::Task<std::optional<SeenGame>> GameWatch::identify(RunningGame entry, std::optional<GameRule> rule)
{
    QDateTime since;
    if (entry.since) {
        since = *entry.since;
    } else {
        // Without a start time in the entry, the first sighting is stored per executable, so later
        // calls report the same start instead of moving it forward.
        auto seen = m_firstSeen.find(entry.exe);
        if (seen == m_firstSeen.end())
            seen = m_firstSeen.insert(entry.exe, m_clock.now().toLocalTime());
        since = *seen;
    }
    std::optional<QString> name = builtin_games::titleOf(entry.exe);
    std::optional<QString> gameId;
    // With both showing and recording off, no resolution request is made.
    const bool mayResolve = m_showGame() || m_recordPlay();
    QPointer self(this);
    if (const auto choice = m_preferences.gameChoices().constFind(entry.exe);
        choice != m_preferences.gameChoices().cend()) {
        gameId = *choice;
        // The built-in title belongs to the executable, not to the chosen game, so it is dropped
        // and title() looks up the chosen id.
        name.reset();
    } else if (rule && rule->games.size() == 1 && !rule->confirm) {
        gameId = rule->games.first();
        // An external id lets the server replace the rule's game; a failed or unmatched resolution
        // leaves that game in place.
        if (entry.external && mayResolve) {
            const std::optional<Resolution> resolved = co_await resolve(entry, rule);
            // The watch may have been destroyed during the wait, so no member may be touched
            // before this check.
            if (!self)
                co_return std::nullopt;
            if (resolved && resolved->gameId)
                gameId = resolved->gameId;
        }
    } else if (((rule && !rule->games.isEmpty()) || (!rule && entry.external)) && mayResolve) {
        const std::optional<Resolution> resolved = co_await resolve(entry, rule);
        if (!self)
            co_return std::nullopt;
        gameId = resolved ? resolved->gameId : std::nullopt;
        if (resolved && resolved->name)
            name = resolved->name;
    }
    if (gameId && !name) {
        name = co_await title(*gameId);
        if (!self)
            co_return std::nullopt;
    }
    if (!name)
        co_return std::nullopt;
    co_return SeenGame{gameId, *name, since};
}

QCoro::Task<std::optional<QString>> GameWatch::title(QString gameId)
{
    // A failed lookup or an empty English title gives none instead of an exception, and identify()
    // then reports no game.
    try {
        const GameCore game = co_await m_catalog.game(gameId);
        const QString english = game.title(u"en");
        co_return english.isEmpty() ? std::nullopt : std::optional(english);
    } catch (...) {
        co_return std::nullopt;
    }
}

// Replaces the pending question, but only while candidates are held for the executable and it has
// not been answered.
void GameWatch::askAbout(const QString &exe)
{
    const auto held = m_candidates.constFind(exe);
    if (held != m_candidates.cend() && !m_answered.contains(exe))
        m_pendingQuestion = GameQuestion{exe, *held};
}

QCoro::Task<std::optional<GameWatch::Resolution>> GameWatch::resolve(RunningGame entry,
                                                                     std::optional<GameRule> rule)
{
    // "a.exe" with provider "steam" and external id "10" gives "a.exe|steam|10"; with neither it
    // gives "a.exe||". Each installation thus has its own entry.
    const QString key = entry.exe + u'|' + entry.provider.value_or(QString()) + u'|'
                        + entry.external.value_or(QString());
    const QDateTime now = m_clock.now();
    if (const auto held = m_resolutions.constFind(key); held != m_resolutions.cend()) {
        const qint64 age = held->at.msecsTo(now);
        // A match stays fresh for kMatchedKept and any entry for kUnmatchedKept, while held
        // candidates keep every entry of the executable fresh whatever its age.
        const bool fresh = (held->gameId && age < msOf(kMatchedKept)) || m_candidates.contains(entry.exe)
                           || age < msOf(kUnmatchedKept);
        if (fresh) {
            if (!held->gameId)
                askAbout(entry.exe);
            co_return *held;
        }
    }
    OrderedJsonObject body;
    body.insert(QStringLiteral("os"), QStringLiteral("windows"))
        .insert(QStringLiteral("executable"), entry.exe);
    if (rule && rule->ruleId)
        body.insert(QStringLiteral("rule_id"), *rule->ruleId);
    if (entry.external) {
        OrderedJsonObject installation;
        installation.insert(QStringLiteral("provider"), entry.provider.value_or(QString()))
            .insert(QStringLiteral("external_id"), *entry.external);
        body.insert(QStringLiteral("installation"), installation);
    }
    QPointer self(this);
    std::optional<Resolution> resolution;
    try {
        const JsonBody request(body);
        const JsonValue answer = co_await m_api.post(routes::gameResolution(), request);
        if (!self)
            co_return std::nullopt;
        const QString status = answer["status"].text();
        JsonValue game;
        if (status == u"ambiguous") {
            const JsonValue list = answer["candidates"];
            if (!list.isList())
                list.fail("expected a list");
            QList<GameCandidate> candidates;
            for (const JsonValue &candidate : list.items())
                candidates.append({candidate["id"].text(), candidate["name"].text()});
            m_candidates.insert(entry.exe, candidates);
        } else if (status == u"matched") {
            game = answer["game"];
            if (!game.isNull() && !game.isObject())
                game.fail("expected an object");
        }
        askAbout(entry.exe);
        resolution = Resolution{m_clock.now(), game["id"].optText(), game["name"].optText()};
    } catch (const Cancelled &) {
        // Nothing is cached for a cancelled request, so the next call asks again.
        co_return std::nullopt;
    } catch (...) {
        if (!self)
            co_return std::nullopt;
        qCDebug(lcGames).noquote() << "games:" << failureKind(std::current_exception());
    }
    // The failure is cached as an unmatched entry dated back by kUnmatchedKept - kFailureKept. Its
    // age starts at that difference, so it reaches kUnmatchedKept, and goes stale, after only
    // kFailureKept.
    if (!resolution) {
        // Asked again a minute later, unless the executable's candidates are held.
        m_resolutions.insert(key, Resolution{m_clock.now().addMSecs(-msOf(kUnmatchedKept - kFailureKept)),
                                             std::nullopt, std::nullopt});
        co_return std::nullopt;
    }
    m_resolutions.insert(key, *resolution);
    co_return resolution;
}

} // namespace tarvolin
