// The wording and the small decisions of the find-a-team page, apart from its widgets: store names
// and marks, match texts and levels, the listed games of the filters, the entries of the results
// list, the page's columns by width and the action a team offers the viewer.
#pragma once

#include "state/teams/game_search.h"
#include "state/teams/team_finder.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>

namespace tarvolin {

class L10n;

// The store's name in team views; not the game page's names, where the Microsoft key reads apart.
QString storeName(const QString &key);
QString storeIcon(const QString &key);
// The team's stores, the one most members play through first.
QStringList teamStores(const TeamFields &team);
// The user's store and the team's other store, by shown name; none when they surely agree.
struct StorePair
{
    QString mine;
    QString theirs;
    bool operator==(const StorePair &) const = default;
};
std::optional<StorePair> storePair(const TeamFields &team);

QString entryLabel(const L10n &l10n, SearchEntry entry);
QString goalLabel(const L10n &l10n, TeamGoal goal);
QString reasonText(const L10n &l10n, TeamReason reason);
QString matchLevel(const L10n &l10n, qsizetype n);
// The lit bars of the match meter: a team with nothing in common still lights one.
int meterLevel(qsizetype count);
// The first letter lower-cased, for a reason inside a sentence.
QString lowerFirst(const QString &text);
// Why the team suits the user; empty unless the list is personal. `same` adds the same-store text.
QStringList teamMatches(const L10n &l10n, const TeamFields &team, bool personal, bool same = false);
// The one line of the match plate after its level.
QString matchPlateTail(const L10n &l10n, const QStringList &texts);

// The games the filters list: the chosen ones first, then by their number of teams.
QStringList listedGames(const QHash<QString, std::int64_t> &allGames, const QSet<QString> &chosen,
                        const QHash<QString, QString> &names, const QString &query, bool expanded);
inline constexpr int kGamesCollapsed = 6;
inline constexpr int kGamesExpanded = 40;

// One entry of the results list.
struct ResultEntry
{
    enum class Kind { Team, Game, More };
    Kind kind = Kind::Team;
    TeamFinder::Search team;
    QString gameId;
    std::int64_t count = 0;   // Game and More: the game's teams
};

struct ResultEntries
{
    QList<ResultEntry> entries;
    int bones = 0;            // skeleton rows after the entries
    bool failureRow = false;
    qsizetype count() const { return entries.size() + bones + (failureRow ? 1 : 0); }
};

// A game's teams in the current answer, the offered team left out when it is loaded.
std::int64_t gameCount(const TeamFinder &finder, const QString &gameId, const GameSearch *offered);
ResultEntries resultEntries(const TeamFinder &finder, const GameSearch *offered);

// The page's columns by the body's width over the text scale.
struct FindLayout
{
    int width = 0;          // the body's width, at most kMaxWidth
    bool filters = false;   // the side column of filters
    bool team = false;      // the column of the open team
    int filtersWidth = 0;
    int teamWidth = 0;
    bool boxed = false;     // a centred box of kMaxWidth with lines on both sides
    bool operator==(const FindLayout &) const = default;
};
inline constexpr int kMaxWidth = 1720;
FindLayout findLayout(int width, double textScale);
// The search field beside the sort selector, rather than above it.
bool searchBesideSort(int width, double textScale);

// The entry rule a viewer meets: an admitted viewer comes in at once.
SearchEntry shownEntry(const TeamFields &team, const QString &viewer, std::optional<SearchEntry> entry,
                       bool local = false);

// The team's players for its seats: the leader first.
QStringList teamPlayers(const GameSearch &team, const QStringList &members);

// What the view of one team offers the viewer.
enum class TeamAction { JoinVoice, InviteOnly, Requested, Join, Ask, NoPlaces };
TeamAction teamAction(const GameSearch &team, const QString &viewer, const QStringList &members,
                      SearchEntry shown);
// What a row's action column offers; None for a complete team.
enum class TeamRowAction { None, Requested, InviteOnly, Join, Ask };
TeamRowAction rowAction(const GameSearch &team, const QString &viewer, const QStringList &members,
                    SearchEntry shown);

// The sort that counts: the best fit needs a personal list.
TeamSort effectiveSort(TeamSort sort, bool personal);
QString sortName(const L10n &l10n, TeamSort sort);

} // namespace tarvolin
