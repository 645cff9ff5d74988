/*
 * Turns the state of a team and of the finder into plain values for widgets: strings, ordered
 * lists, row descriptions, flags and enum choices. Apart from constant lookup tables nothing is
 * kept between calls, so each result follows from the arguments alone. teamStores() sets the store
 * order that storePair() and teamMatches() build on, and the order of the match texts decides
 * which of them matchPlateTail() spells out. For the results list, gameCount() and resultEntries()
 * leave out the same offered team, so that headings and rows agree.
 */
#include "ui/teams/team_facts.h"

#include "l10n/l10n.h"
#include "api/models/model_reading.h"

#include <algorithm>

namespace tarvolin {

// An unknown key comes back unchanged, so a store without an entry here still shows some text. Two
// pairs of keys share a name, so equal names do not prove equal keys.
QString storeName(const QString &key)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("steam"), QStringLiteral("Steam")},
        {QStringLiteral("epic"), QStringLiteral("Epic Games")},
        {QStringLiteral("gog"), QStringLiteral("GOG")},
        {QStringLiteral("xbox"), QStringLiteral("Xbox")},
        {QStringLiteral("microsoft_store"), QStringLiteral("Xbox")},
        {QStringLiteral("playstation"), QStringLiteral("PlayStation")},
        {QStringLiteral("playstation_store"), QStringLiteral("PlayStation")},
    };
    return names.value(key, key);
}

QString storeIcon(const QString &key)
{
    static const QHash<QString, QString> icons{
        {QStringLiteral("steam"), QStringLiteral("steam")},
    };
    return icons.value(key, QStringLiteral("gamepad"));
}

QStringList teamStores(const TeamFields &team)
{
    // The ready-made list counts only while there are no stores by account; once there are, the
    // order is worked out from them.
    if (!team.teamStores.isEmpty() && team.stores.isEmpty())
        return team.teamStores;
    QStringList keys;
    QHash<QString, int> counts;
    for (const auto &[account, store] : team.stores) {
        // Tested before the increment, because operator[] inserts the key. Each store thus enters
        // the list once, at its first appearance: steam, epic, epic gives the keys steam, epic
        // with counts 1 and 2, sorted to epic, steam.
        if (!counts.contains(store))
            keys.append(store);
        ++counts[store];
    }
    // Stable: equal counts keep the order they first appear in.
    std::stable_sort(keys.begin(), keys.end(),
                     [&](const QString &a, const QString &b) { return counts[a] > counts[b]; });
    return keys;
}

// Walks the stores in teamStores() order and takes the first that is not the user's. With steam as
// the user's and steam, epic in the team, the pair is Steam and Epic Games. No pair comes back
// when the user's store is unset or every listed store equals it.
std::optional<StorePair> storePair(const TeamFields &team)
{
    if (!team.myStore || team.storeFit == StoreFit::Same)
        return std::nullopt;
    for (const QString &store : teamStores(team)) {
        if (store != *team.myStore)
            return StorePair{storeName(*team.myStore), storeName(store)};
    }
    return std::nullopt;
}

QString entryLabel(const L10n &l10n, SearchEntry entry)
{
    switch (entry) {
    case SearchEntry::Open:
        return l10n.entryOpen();
    case SearchEntry::Request:
        return l10n.entryRequest();
    case SearchEntry::Invite:
        return l10n.entryInvite();
    }
    // A value without a case above gives an empty text. The switch has no default, so the compiler
    // can warn when an enumerator is added but not handled.
    return {};
}

QString goalLabel(const L10n &l10n, TeamGoal goal)
{
    switch (goal) {
    case TeamGoal::Any:
        return l10n.goalAny();
    case TeamGoal::Chill:
        return l10n.goalChill();
    case TeamGoal::Win:
        return l10n.goalWin();
    }
    return {};
}

QString reasonText(const L10n &l10n, TeamReason reason)
{
    switch (reason) {
    case TeamReason::PlayedTogether:
        return l10n.reasonPlayedTogether();
    case TeamReason::FriendInside:
        return l10n.reasonFriendInside();
    case TeamReason::SameGoal:
        return l10n.reasonSameGoal();
    case TeamReason::SameHours:
        return l10n.reasonSameHours();
    case TeamReason::SizeFits:
        return l10n.reasonSizeFits();
    case TeamReason::SimilarExperience:
        return l10n.reasonSimilarExperience();
    }
    return {};
}

// Uses the same steps as meterLevel(), so word and bars agree: 0 and 1 are the lowest level, 2 the
// middle one, 3 and more the highest.
QString matchLevel(const L10n &l10n, qsizetype n)
{
    if (n > 2)
        return l10n.matchMuch();
    if (n == 2)
        return l10n.matchSome();
    return l10n.matchLittle();
}

int meterLevel(qsizetype count)
{
    // Clamped before the cast, so the narrowing to int cannot lose anything.
    return int(std::clamp<qsizetype>(count, 1, 3));
}

QString lowerFirst(const QString &text)
{
    if (text.isEmpty())
        return text;
    // The rest stays as it is, so names further inside the text keep their capitals.
    return text.left(1).toLower() + text.mid(1);
}

// The store text goes in before the reasons, which keep the order the team lists them in. Order
// matters, since matchPlateTail() spells out just the first two.
QStringList teamMatches(const L10n &l10n, const TeamFields &team, bool personal, bool same)
{
    QStringList texts;
    if (!personal)
        return texts;
    if (const std::optional<StorePair> pair = storePair(team); pair && team.storeFit == StoreFit::Cross)
        texts.append(l10n.crossplayBetween(pair->theirs, pair->mine));
    if (same && team.storeFit == StoreFit::Same) {
        // The list can be empty even when the fit is Same, and first() needs an element.
        if (const QStringList stores = teamStores(team); !stores.isEmpty())
            texts.append(l10n.theSameStore(storeName(stores.first())));
    }
    for (TeamReason reason : team.reasons)
        texts.append(reasonText(l10n, reason));
    return texts;
}

// Four texts give the first two joined by a comma, then the "more" text for 2. Up to two texts get
// no such ending, and an empty list gives an empty line.
QString matchPlateTail(const L10n &l10n, const QStringList &texts)
{
    QStringList first;
    for (const QString &text : texts.mid(0, 2))
        first.append(lowerFirst(text));
    QString line = first.join(QStringLiteral(", "));
    if (texts.size() > 2)
        line += QStringLiteral(" · ") + l10n.matchMore(int(texts.size() - 2));
    return line;
}

QStringList listedGames(const QHash<QString, std::int64_t> &allGames, const QSet<QString> &chosen,
                        const QHash<QString, QString> &names, const QString &query, bool expanded)
{
    const QString q = query.trimmed().toLower();
    QStringList games;
    for (auto it = allGames.cbegin(); it != allGames.cend(); ++it) {
        // Chosen games pass whatever the query is, so typing never hides a choice the user may
        // want to undo. A game without a known name matches only an empty query.
        if (chosen.contains(it.key()) || q.isEmpty() || names.value(it.key()).toLower().contains(q))
            games.append(it.key());
    }
    // The counts come without their order; the ids settle ties so the list never reshuffles.
    std::sort(games.begin(), games.end(), [&](const QString &a, const QString &b) {
        const bool ca = chosen.contains(a), cb = chosen.contains(b);
        if (ca != cb)
            return ca;
        const std::int64_t na = allGames.value(a), nb = allGames.value(b);
        if (na != nb)
            return na > nb;
        return compareIds(a, b) < 0;
    });
    // Cut after sorting, so chosen games use up places too: with two chosen, the collapsed list
    // has room for four others.
    return games.mid(0, expanded ? kGamesExpanded : kGamesCollapsed);
}

namespace {

bool isOffered(const TeamFinder::Search &team, const GameSearch *offered)
{
    return offered && team->roomId == offered->roomId;
}

} // namespace

std::int64_t gameCount(const TeamFinder &finder, const QString &gameId, const GameSearch *offered)
{
    // A game missing from the counts reads as 0.
    std::int64_t count = finder.perGame().value(gameId);
    if (offered && offered->gameId == gameId) {
        const auto &results = finder.results();
        // One is taken off only if the offered team is among the loaded results: a count of 5
        // becomes 4 then, and stays 5 while the team is not loaded.
        if (std::any_of(results.begin(), results.end(),
                        [&](const TeamFinder::Search &team) { return isOffered(team, offered); }))
            --count;
    }
    return count;
}

// Grouped results give a heading per game, followed by its teams if the game is open; otherwise
// the teams form one flat list. Only Team entries have their team set, so check the kind before
// using it.
ResultEntries resultEntries(const TeamFinder &finder, const GameSearch *offered)
{
    ResultEntries list;
    if (finder.grouped()) {
        for (const TeamFinder::Group &group : finder.groups()) {
            const std::int64_t count = gameCount(finder, group.gameId, offered);
            // A game whose single team is the offered one drops to 0 and gets no heading.
            if (count <= 0)
                continue;
            list.entries.append({.kind = ResultEntry::Kind::Game, .gameId = group.gameId, .count = count});
            if (!finder.openGroups().contains(group.gameId))
                continue;
            std::int64_t added = 0;
            for (const TeamFinder::Search &team : group.teams) {
                if (isOffered(team, offered))
                    continue;
                list.entries.append({.kind = ResultEntry::Kind::Team, .team = team, .gameId = group.gameId});
                ++added;
            }
            // Fewer rows than the count means that teams are still to be loaded. The entry carries
            // the game's whole count, not the remainder: with 5 of 12 shown it holds 12.
            if (added < count)
                list.entries.append({.kind = ResultEntry::Kind::More, .gameId = group.gameId, .count = count});
        }
    } else {
        for (const TeamFinder::Search &team : finder.results()) {
            if (!isOffered(team, offered))
                list.entries.append({.kind = ResultEntry::Kind::Team, .team = team, .gameId = team->gameId});
        }
    }
    // A first load fills the empty list with ten skeleton rows; a later one adds two below the
    // teams already there.
    if (finder.loading())
        list.bones = finder.results().isEmpty() ? 10 : 2;
    list.failureRow = finder.failed();
    return list;
}

FindLayout findLayout(int width, double textScale)
{
    FindLayout layout;
    layout.width = std::min(width, kMaxWidth);
    // Larger text needs more room, so the column thresholds use the scaled width: 1200 at scale
    // 1.25 counts as 960, enough for the filters but not for the team column. A scale of zero or
    // less is taken as 1.
    const double s = layout.width / (textScale > 0 ? textScale : 1.0);
    layout.team = s >= 1100;
    layout.filters = s >= 720;
    layout.filtersWidth = layout.width >= 1400 ? 280 : 256;
    // Three tenths of the real width within limits: 1100 gives 330, raised to 360, and 1720 gives
    // 516, cut to 460.
    layout.teamWidth = std::clamp(int(layout.width * 0.3), 360, 460);
    // Compares the uncapped width, as layout.width can never exceed the limit.
    layout.boxed = width > kMaxWidth;
    return layout;
}

bool searchBesideSort(int width, double textScale)
{
    return width / (textScale > 0 ? textScale : 1.0) >= 640;
}

// Admission wins over everything. For a local viewer the team's own local rule then applies and
// `entry` is ignored; otherwise `entry` counts, with the outside rule as its fallback.
SearchEntry shownEntry(const TeamFields &team, const QString &viewer, std::optional<SearchEntry> entry,
                       bool local)
{
    if (team.admitted.contains(viewer))
        return SearchEntry::Open;
    if (local)
        return team.localEntry;
    return entry.value_or(team.outsideEntry);
}

QStringList teamPlayers(const GameSearch &team, const QStringList &members)
{
    // The leader is put in first and skipped in the loop, so he appears once, whether or not
    // players() lists him.
    QStringList players{team.leaderId};
    for (const QString &id : team.players(members)) {
        if (id != team.leaderId)
            players.append(id);
    }
    return players;
}

TeamAction teamAction(const GameSearch &team, const QString &viewer, const QStringList &members,
                      SearchEntry shown)
{
    // Comes before the check for places, so a member inside a full team can still join its voice.
    if (team.inside && team.roster.contains(viewer))
        return TeamAction::JoinVoice;
    if (team.missing(members) <= 0)
        return TeamAction::NoPlaces;
    if (shown == SearchEntry::Invite)
        return TeamAction::InviteOnly;
    if (team.applicants.contains(viewer))
        return TeamAction::Requested;
    return shown == SearchEntry::Open ? TeamAction::Join : TeamAction::Ask;
}

TeamRowAction rowAction(const GameSearch &team, const QString &viewer, const QStringList &members,
                    SearchEntry shown)
{
    if (team.missing(members) < 1)
        return TeamRowAction::None;
    // A pending request comes before the invite rule here, while teamAction() tests the invite
    // rule first. With both true, the row says Requested and the team's view InviteOnly.
    if (team.applicants.contains(viewer))
        return TeamRowAction::Requested;
    if (shown == SearchEntry::Invite)
        return TeamRowAction::InviteOnly;
    return shown == SearchEntry::Open ? TeamRowAction::Join : TeamRowAction::Ask;
}

TeamSort effectiveSort(TeamSort sort, bool personal)
{
    return sort == TeamSort::Fit && !personal ? TeamSort::Fresh : sort;
}

QString sortName(const L10n &l10n, TeamSort sort)
{
    switch (sort) {
    case TeamSort::Fit:
        return l10n.sortBestFit();
    case TeamSort::Fresh:
        return l10n.sortNewest();
    case TeamSort::Almost:
        return l10n.sortNearlyFull();
    }
    return {};
}

} // namespace tarvolin
