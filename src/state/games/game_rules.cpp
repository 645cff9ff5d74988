/*
 * Downloads the executable rules page by page, merges them into one set and looks executables up
 * in it. update() decides whether a download is due and is the one place that changes the revision
 * and the set in use. download() gathers the pages into a local list, and index() turns that list
 * into a set or throws. No rule reaches the members until all of this has succeeded, so a failure
 * on any page leaves the earlier rules working.
 */
#include "state/games/game_rules.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/errors.h"
#include "api/routes.h"
#include "state/games/game_clock.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSet>

namespace tarvolin {

namespace {

// From 1 to 48 characters: a lower-case letter and up to 47 more. The anchors make the whole text
// match, not a part of it.
const QRegularExpression &idPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z][a-z0-9_]{0,47}")));
    return pattern;
}

// No ASCII capital may appear: "game.exe" fits, "Game.exe" does not. Up to 120 characters and the
// 4 of the ending make the 124 that index() tests.
const QRegularExpression &executablePattern()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[^A-Z\\\\/:*?\"<>|\\x00-\\x1F]{1,120}\\.exe")));
    return pattern;
}

// Ids stay text of 1 to 19 digits without a leading zero, so "0" and "012" do not match.
const QRegularExpression &gameIdPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]{0,18}")));
    return pattern;
}

bool matches(const JsonValue &value, const QRegularExpression &pattern)
{
    return value.isText() && pattern.match(value.text()).hasMatch();
}

// Does not return, so index() needs no other exit after calling it. An id that is not text is
// shown as its JSON: 7 gives "bad rule 7".
[[noreturn]] void badRule(const JsonValue &object)
{
    const JsonValue id = object["id"];
    const QString named = id.isText() ? id.text()
                          : id.isAbsent() ? QStringLiteral("null")
                                          : QString::fromUtf8(id.toJsonText());
    throw FormatError({}, "bad rule " + named.toStdString());
}

} // namespace

GameRuleSet GameRuleSet::index(const QList<JsonValue> &objects)
{
    GameRuleSet set;
    QSet<QString> ids;
    for (const JsonValue &object : objects) {
        const JsonValue id = object["id"];
        // The list holds the rules of all pages, so an id repeated on a later page is refused too.
        if (!matches(id, idPattern()) || ids.contains(id.text()))
            badRule(object);
        ids.insert(id.text());
        const JsonValue executable = object["executable"];
        // size() counts UTF-16 units and the pattern counts characters, so this limit is the
        // tighter one for characters that take two units.
        if (!executable.isText() || executable.text().size() > 124
            || !executablePattern().match(executable.text()).hasMatch())
            badRule(object);
        const QString exe = executable.text();
        GameRule rule = set.rules.value(exe);
        const JsonValue role = object["role"];
        const JsonValue gameId = object["game_id"];
        const QString roleName = role.isText() ? role.text() : QString();
        if (roleName == u"ignore" && gameId.isAbsent()) {
            rule.ignore = true;
        } else if (roleName == u"game" || roleName == u"confirm") {
            if (!matches(gameId, gameIdPattern()))
                badRule(object);
            // Two rules for one executable, "a" with game 12 and then "b" confirming game 34, give
            // games 12 and 34, confirm set and no ruleId. With "a" alone, ruleId is "a".
            const bool first = rule.games.isEmpty();
            if (!rule.games.contains(gameId.text()))
                rule.games.append(gameId.text());
            rule.confirm = rule.confirm || roleName == u"confirm";
            rule.ruleId = first ? std::optional(id.text()) : std::nullopt;
        } else {
            badRule(object);
        }
        // Tested before the insert below, which would make every name look known and leave the
        // list empty.
        if (!set.rules.contains(exe))
            set.executables.append(exe);
        set.rules.insert(exe, rule);
    }
    return set;
}

GameRules::GameRules(Api &api, GameClock &clock, QObject *parent)
    : QObject(parent), m_api(api), m_clock(clock)
{
}

// The pointer leads into the set in use, which update() replaces, so it must not be kept across a
// wait.
const GameRule *GameRules::rule(const QString &executable) const
{
    const auto found = m_set.rules.constFind(executable);
    return found == m_set.rules.cend() ? nullptr : &*found;
}

QCoro::Task<> GameRules::update()
{
    const QDateTime now = m_clock.now();
    if (m_lastAttempt.isValid()
        && m_lastAttempt.msecsTo(now) < std::chrono::milliseconds(kEvery).count())
        co_return;
    // Set before the first request: a failure waits as long, and overlapping passes start one.
    m_lastAttempt = now;
    QPointer self(this);
    std::optional<Download> got;
    for (int attempt = 0; attempt < 2 && !got; ++attempt) {
        // A 410 says the held revision is gone: the second try asks for the whole set, or the
        // rules would never be renewed.
        const std::optional<QString> since = attempt == 0 ? m_revision : std::nullopt;
        try {
            got = co_await download(since);
        } catch (const ApiError &error) {
            if (error.status() != 410)
                co_return;
        } catch (...) {
            co_return;
        }
        if (!self)
            co_return;
    }
    if (!self || !got || !got->set)
        co_return;
    // No wait lies between these two assignments, so no reader meets the new revision with the old
    // rules.
    m_revision = got->revision;
    m_set = std::move(*got->set);
}

QCoro::Task<GameRules::Download> GameRules::download(std::optional<QString> since)
{
    QPointer self(this);
    QList<JsonValue> objects;
    std::optional<QString> revision;
    std::optional<QString> cursor;
    for (int page = 1;; ++page) {
        Api::Query query;
        if (page == 1 && since)
            query.append({QStringLiteral("revision"), *since});
        if (cursor)
            query.append({QStringLiteral("cursor"), *cursor});
        const JsonValue answer = co_await m_api.get(routes::gameRules(), query);
        if (!self)
            throw Cancelled();
        const QString pageRevision = answer["revision"].text();
        const JsonValue rules = answer["rules"];
        if (!rules.isList())
            rules.fail("expected a list");
        for (const JsonValue &rule : rules.items()) {
            if (!rule.isObject())
                rule.fail("expected an object");
            objects.append(rule);
        }
        // The first page fixes the revision. A set that changes on the server between two pages is
        // refused, not mixed.
        if (!revision)
            revision = pageRevision;
        else if (pageRevision != *revision)
            throw FormatError({}, "mixed revisions");
        cursor = answer["next_cursor"].optText();
        if (!cursor)
            break;
        // Page 50 may be the last, but a cursor on it fails the download, so an endless chain of
        // cursors stops.
        if (page == kMaxPages)
            throw FormatError({}, "too many pages");
    }
    // No rules under the revision held means no change. No rules under another revision is a real,
    // empty set and replaces the old one.
    if (revision == m_revision && objects.isEmpty())
        co_return Download{*revision, std::nullopt};
    co_return Download{*revision, GameRuleSet::index(objects)};
}

} // namespace tarvolin
