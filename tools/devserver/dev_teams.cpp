/*
 * Keeps the demo's game teams and room game picks in memory and answers for them as JSON, seen
 * from the one account in m_me. The constructor seeds the teams; page() and games() read them
 * through the shared filter in matching(), and told() turns a team into the JSON that the other
 * answers reuse. create(), command() and stepLively() change teams and report the ids that
 * changed, so that the caller can announce them. Picks live apart from teams: m_picks maps a pick
 * to its channel, m_choices holds the account's decision, and matchOf() works out the rest anew on
 * each call.
 */
#include "dev_teams.h"

#include "api/models/model_reading.h"

#include <QDateTime>
#include <QUrlQuery>

#include <algorithm>
#include <iterator>

namespace tarvolin {

namespace {

// The demo catalog's games with pictures; the first three are the busiest.
const QStringList kGames{QStringLiteral("730001"), QStringLiteral("730002"), QStringLiteral("730003"),
                         QStringLiteral("730004"), QStringLiteral("730005"), QStringLiteral("730006"),
                         QStringLiteral("730007"), QStringLiteral("730008"), QStringLiteral("730009"),
                         QStringLiteral("730010"), QStringLiteral("730011"), QStringLiteral("730012")};
// The 30 names are used twice, giving 60 players. The modulo 60 in the constructor and in
// stepLively() relies on that count, so change them together.
const QStringList kFirstNames{
    "Mira", "Oskar", "Lena", "Tomas", "Ilya", "Sasha", "Yuki", "Pavel", "Greta", "Nils",
    "Vera", "Artem", "Kaito", "Dana", "Felix", "Zoya", "Rafael", "Olga", "Emil", "Ksenia",
    "Bruno", "Alina", "Hugo", "Marta", "Timur", "Ines", "Leon", "Daria", "Viktor", "Noor"};
// The first store must stay equal to kMyStore: most seeded teams use index 0 alone and so come out
// as a "same" store fit.
const QStringList kStores{QStringLiteral("steam"), QStringLiteral("epic"), QStringLiteral("gog")};
const QStringList kGoals{QStringLiteral("any"), QStringLiteral("chill"), QStringLiteral("win")};
// The seeding picks between the first two by modulo and reaches "invite" only by index 2, so the
// order matters.
const QStringList kEntries{QStringLiteral("open"), QStringLiteral("request"), QStringLiteral("invite")};
// The empty first entry gives some teams no terms. The account's two teams refer to entries 2 and
// 4 by index.
const QStringList kTerms{
    QString(), QStringLiteral("Mic on, no rage. We play a few rounds and see."),
    QStringLiteral("Ranked push tonight, be ready by nine."), QStringLiteral("Спокойно, без спешки."),
    QStringLiteral("Newcomers welcome, we explain as we go.")};
// The account plays on this store.
const QString kMyStore = QStringLiteral("steam");

QString isoOf(qint64 ms)
{
    return model::isoTime(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
}

// A key that is present counts as true only when its value is exactly "true"; "1" or an empty
// value is false. The fallback applies only when the key is absent.
bool truth(const QUrlQuery &query, const QString &key, bool fallback)
{
    return query.hasQueryItem(key) ? query.queryItemValue(key) == u"true" : fallback;
}

DevTeams::Answer refusal(int status, const char *error)
{
    return {status, QJsonObject{{"error", error}}};
}

} // namespace

// The first room is kept for the team the account leads, and start times are counted back from
// nowMs. The seeding uses no random numbers, so the same rooms give the same teams.
DevTeams::DevTeams(QString myId, QList<Room> rooms, qint64 nowMs)
    : m_me(std::move(myId)), m_rooms(std::move(rooms))
{
    // Ids run from 7101 to 7160. Index 0 becomes 7101 "Mira" and index 30 becomes 7131 "Mira II".
    for (qsizetype i = 0; i < kFirstNames.size() * 2; ++i) {
        m_names.insert(QString::number(7101 + i),
                       kFirstNames[i % kFirstNames.size()] + (i < kFirstNames.size() ? QString() : QStringLiteral(" II")));
    }
    // Wraps after 60, so player(60) is 7101 again and the id has a name in m_names.
    const auto player = [](qsizetype n) { return QString::number(7101 + n % 60); };

    // The account leads a team in a Night Raid voice room and is in a team with a room of its own.
    const QString raidRoom = m_rooms.isEmpty() ? QStringLiteral("2072") : m_rooms.first().channelId;
    // Three of five seats are taken and one player waits, so there is a request for the account to
    // admit or decline. The epic player makes the store fit "cross".
    m_teams.append(Team{.id = QStringLiteral("8001"), .roomId = raidRoom, .originId = raidRoom,
                        .gameId = kGames[0], .size = 5, .scope = QStringLiteral("server"),
                        .goal = QStringLiteral("win"), .terms = kTerms[2], .voiceRequired = true,
                        .startedMs = nowMs - 25 * 60'000, .leaderId = m_me,
                        .roster = {m_me, player(0), player(1)},
                        .stores = {{m_me, kMyStore}, {player(0), kMyStore}, {player(1), kStores[1]}},
                        .applicants = {player(2)}});
    // Here the account is an ordinary member under another leader, and the shared store makes the
    // fit "same". Being in admitted spares it the invite or request check in a join.
    m_teams.append(Team{.id = QStringLiteral("8002"), .roomId = QString::number(m_nextRoom++),
                        .gameId = kGames[1], .size = 4, .goal = QStringLiteral("chill"),
                        .terms = kTerms[4], .isolated = true, .startedMs = nowMs - 50 * 60'000,
                        .leaderId = player(3), .roster = {player(3), m_me, player(4)},
                        .stores = {{player(3), kMyStore}, {m_me, kMyStore}, {player(4), kMyStore}},
                        .admitted = {m_me}});

    // The others: in the servers' rooms or across the service, some full, paused or private.
    for (qsizetype i = 0; i < 120; ++i) {
        Team team;
        team.id = QString::number(m_nextTeam++);
        // Half of the teams play the three busiest games, the rest spread over the others.
        team.gameId = kGames[i % 2 == 0 ? (i / 2) % 3 : 3 + (i / 2) % (kGames.size() - 3)];
        team.size = 2 + i % 4;
        // The result lies between 1 and size, so no roster is empty and first() below is valid.
        // For i = 1 the size is 3 and 1 + 7 % 3 = 2 seats are taken; for i = 4 the team is full by
        // choice.
        const qsizetype taken = i % 9 == 4 ? team.size : 1 + (i * 7) % team.size;
        for (qsizetype n = 0; n < taken; ++n) {
            // The ids within one team are consecutive and therefore distinct. They wrap after 20
            // teams, so one player can sit in several.
            const QString id = player(5 + i * 3 + n);
            team.roster.append(id);
            // A modulo of 1 always gives store 0. Every fifth team mixes stores instead: for i = 5
            // its three members get gog, steam and epic.
            team.stores.insert(id, kStores[(i + n) % (i % 5 == 0 ? 3 : 1)]);
        }
        team.leaderId = team.roster.first();
        // Room 0 is skipped because it holds the account's team. The size check also keeps the
        // modulo from dividing by zero. With three rooms, i = 0, 4 and 8 land in rooms 1, 2 and 1.
        if (i % 4 == 0 && m_rooms.size() > 1) {
            const Room &room = m_rooms[1 + (i / 4) % (m_rooms.size() - 1)];
            // A filled originId marks a team held in a server's voice room, and mine() finds such
            // teams by it. Isolated teams leave it empty.
            team.roomId = team.originId = room.channelId;
            team.scope = i % 8 == 0 ? QStringLiteral("server") : QStringLiteral("everywhere");
        } else {
            team.roomId = QString::number(m_nextRoom++);
            team.isolated = true;
        }
        team.goal = kGoals[i % 3];
        team.localEntry = kEntries[i % 2];
        // Invite-only teams, such as i = 7, exist but never pass the entry filter in matching().
        team.outsideEntry = i % 11 == 7 ? kEntries[2] : kEntries[(i / 3) % 2];
        team.terms = kTerms[i % kTerms.size()];
        team.termsRequired = i % 6 == 1;
        team.voiceRequired = i % 3 == 0;
        team.hideMembers = i % 7 == 3;
        team.enabled = i % 8 != 5;
        // Starts range from 3 minutes ago for i = 0 to 836 minutes ago for i = 119.
        team.startedMs = nowMs - (i * 7 + 3) * 60'000;
        team.revision = 1 + i % 5;
        m_teams.append(std::move(team));
    }
}

// An id without a name is returned as it is.
QString DevTeams::nameOf(const QString &accountId) const
{
    return accountId == m_me ? QStringLiteral("You") : m_names.value(accountId, accountId);
}

// The first team in list order wins. New teams are appended, so an older one led by the account
// comes before them. The result is empty when the account leads none.
QString DevTeams::ownRoom() const
{
    for (const Team &team : m_teams) {
        if (team.leaderId == m_me)
            return team.roomId;
    }
    return {};
}

std::optional<QJsonObject> DevTeams::offerable() const
{
    for (const Team &team : m_teams) {
        if (team.enabled && !team.isolated && team.leaderId != m_me && !team.roster.contains(m_me))
            return told(team);
    }
    return std::nullopt;
}

// Builds the JSON of a team as the account sees it. Values such as inside, available and store_fit
// are worked out here on each call and not stored, so they can't drift from the roster.
QJsonObject DevTeams::told(const Team &team) const
{
    const bool inside = team.roster.contains(m_me);
    const qint64 occupied = team.roster.size();
    QJsonObject object{{"id", team.id},
                       {"room_id", team.roomId},
                       {"game_id", team.gameId},
                       {"revision", team.revision},
                       {"requirement_version", team.requirementVersion},
                       {"size", team.size},
                       {"scope", team.scope},
                       {"leader_id", team.leaderId},
                       {"local_entry", team.localEntry},
                       {"outside_entry", team.outsideEntry},
                       {"goal", team.goal},
                       {"terms", team.terms},
                       {"terms_required", team.termsRequired},
                       {"voice_required", team.voiceRequired},
                       {"hide_members", team.hideMembers},
                       {"isolated", team.isolated},
                       {"active", team.active},
                       {"enabled", team.enabled},
                       {"inside", inside},
                       {"occupied", occupied},
                       {"available", std::max<qint64>(team.size - occupied, 0)},
                       {"my_store", kMyStore}};
    // Optional values are left out altogether instead of being sent empty.
    if (!team.originId.isEmpty())
        object.insert(u"origin_id", team.originId);
    if (team.startedMs > 0)
        object.insert(u"started_at", isoOf(team.startedMs));
    QStringList stores;
    for (const QString &id : team.roster) {
        if (const QString store = team.stores.value(id); !store.isEmpty() && !stores.contains(store))
            stores.append(store);
    }
    object.insert(u"team_stores", QJsonArray::fromStringList(stores));
    // The fit is "unknown" when no member is known to use the account's store, "same" when it is
    // the only store, and "cross" when there are others beside it.
    object.insert(u"store_fit", stores.contains(kMyStore) ? (stores.size() == 1 ? "same" : "cross")
                                                          : "unknown");
    QJsonArray reasons;
    // Reasons come from the id, so a team keeps the same ones on every call. 8001 divides by 3 and
    // leaves 1 by 4, which gives same_goal and played_together.
    const qint64 n = team.id.toLongLong();
    if (n % 3 == 0)
        reasons.append("same_goal");
    if (n % 4 == 1)
        reasons.append("played_together");
    if (n % 5 == 2)
        reasons.append("size_fits");
    if (n % 7 == 3)
        reasons.append("friend_inside");
    object.insert(u"reasons", reasons);
    // Members hidden from outsiders are not sent to them at all.
    if (!team.hideMembers || inside) {
        QJsonObject names;
        QJsonObject members;
        for (const QString &id : team.roster + team.applicants) {
            names.insert(id, nameOf(id));
            // A member added by admit or by a lively step has no store recorded and is skipped
            // here.
            if (team.stores.contains(id))
                members.insert(id, team.stores.value(id));
        }
        object.insert(u"roster", QJsonArray::fromStringList(team.roster));
        object.insert(u"names", names);
        object.insert(u"stores", members);
    }
    QJsonObject answers;
    for (auto answer = team.answers.cbegin(); answer != team.answers.cend(); ++answer)
        answers.insert(answer.key(), answer.value());
    object.insert(u"answers", answers);
    object.insert(u"applicants", QJsonArray::fromStringList(team.applicants));
    object.insert(u"admitted", QJsonArray::fromStringList(team.admitted));
    return object;
}

// A team needs a free seat to be listed, so a full one drops out and returns by itself when
// someone leaves.
bool DevTeams::listed(const Team &team) const
{
    return team.active && team.enabled && team.roster.size() < team.size
           && !m_hidden.contains(team.id);
}

// Applies the filters and then the sort for both page() and games(), so their counts agree for the
// same query. The result points into m_teams and is valid only until that list changes.
QList<const DevTeams::Team *> DevTeams::matching(const QUrlQuery &query) const
{
    const QStringList games = query.queryItemValue(QStringLiteral("games")).split(u',', Qt::SkipEmptyParts);
    // A missing or malformed number reads as 0 and is raised to 1, which asks for nothing beyond
    // the free seat listed() already requires. A company of 3 needs two free seats.
    const qint64 company = std::max(query.queryItemValue(QStringLiteral("company")).toLongLong(), qint64(1));
    // Both entry kinds are let in unless the query turns them off, while the microphone and store
    // filters below are off unless asked for.
    const bool open = truth(query, QStringLiteral("open"), true);
    const bool request = truth(query, QStringLiteral("request"), true);
    const QString goal = query.queryItemValue(QStringLiteral("goal"));
    const bool noMic = truth(query, QStringLiteral("no_mic"), false);
    const bool sureStore = truth(query, QStringLiteral("sure_store"), false);
    const QString q = query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
    QList<const Team *> found;
    for (const Team &team : m_teams) {
        if (!listed(team) || (!games.isEmpty() && !games.contains(team.gameId)))
            continue;
        if (team.size - team.roster.size() < company - 1)
            continue;
        const bool takesAtOnce = team.outsideEntry == u"open";
        if (!((open && takesAtOnce) || (request && team.outsideEntry == u"request")))
            continue;
        // An empty goal or "any" in the query lifts the filter, but a team whose own goal is "any"
        // does not match a query for "win".
        if (!goal.isEmpty() && goal != u"any" && team.goal != goal)
            continue;
        // The full JSON is built only when sure_store is on, to reuse the store rule in told()
        // instead of repeating it.
        if ((noMic && team.voiceRequired) || (sureStore && !told(team).value(u"store_fit").toString().startsWith(u"same")))
            continue;
        if (!q.isEmpty() && !team.terms.contains(q, Qt::CaseInsensitive)
            && !nameOf(team.leaderId).contains(q, Qt::CaseInsensitive))
            continue;
        found.append(&team);
    }
    const QString sort = query.queryItemValue(QStringLiteral("sort"));
    // The stable sort leaves equal teams in list order, which keeps pages consistent between
    // calls. "almost" puts the fewest free seats first; without a sort value the latest start
    // comes first.
    std::stable_sort(found.begin(), found.end(), [&](const Team *a, const Team *b) {
        if (sort == u"almost")
            return a->size - a->roster.size() < b->size - b->roster.size();
        if (sort == u"fit" && a->goal != b->goal)
            return a->goal == u"win";
        return a->startedMs > b->startedMs;
    });
    return found;
}

// The cursor is a plain offset into the filtered list, which is computed again for each page, so a
// team that changes between two calls can shift the items.
QJsonObject DevTeams::page(const QUrlQuery &query) const
{
    const QList<const Team *> found = matching(query);
    const qsizetype from = std::max(query.queryItemValue(QStringLiteral("cursor")).toLongLong(), qint64(0));
    // A missing limit reads as 0 and becomes 1; 200 becomes 50.
    const qsizetype limit = std::clamp(query.queryItemValue(QStringLiteral("limit")).toLongLong(), qint64(1), qint64(50));
    QJsonArray items;
    QJsonObject perGame;
    // Counts the whole result, not just this page.
    for (const Team *team : found)
        perGame.insert(team->gameId, perGame.value(team->gameId).toInt() + 1);
    for (qsizetype i = from; i < std::min(from + limit, found.size()); ++i)
        items.append(told(*found[i]));
    // With 45 teams and a limit of 20 the cursors are "20", then "40", then null, as 40 + 20 is
    // past the end.
    const bool more = from + limit < found.size();
    return QJsonObject{{"items", items},
                       {"per_game", perGame},
                       {"total", qint64(found.size())},
                       {"personal", true},
                       {"cursor", more ? QJsonValue(QString::number(from + limit)) : QJsonValue()}};
}

QJsonObject DevTeams::games(const QUrlQuery &query) const
{
    QHash<QString, qint64> counts;
    for (const Team *team : matching(query))
        ++counts[team->gameId];
    QStringList order = counts.keys();
    // Hash order is arbitrary, so ties are settled by id. Without that, equal counts could move
    // between pages.
    std::sort(order.begin(), order.end(), [&](const QString &a, const QString &b) {
        return counts[a] != counts[b] ? counts[a] > counts[b] : a < b;
    });
    constexpr qsizetype kPage = 10;
    const qsizetype from = std::max(query.queryItemValue(QStringLiteral("cursor")).toLongLong(), qint64(0));
    QJsonArray items;
    for (qsizetype i = from; i < std::min(from + kPage, order.size()); ++i)
        items.append(QJsonObject{{"game_id", order[i]}, {"count", counts[order[i]]}});
    const bool more = from + kPage < order.size();
    return QJsonObject{{"items", items},
                       {"cursor", more ? QJsonValue(QString::number(from + kPage)) : QJsonValue()}};
}

// Lists the teams the account leads, is in or has applied to, then fills in from its servers'
// rooms. listed() is not consulted, so paused, full and hidden teams appear too.
QJsonObject DevTeams::mine() const
{
    QJsonArray items;
    QSet<QString> rooms;
    for (const Team &team : m_teams) {
        if (team.roster.contains(m_me) || team.leaderId == m_me || team.applicants.contains(m_me)) {
            items.append(told(team));
            rooms.insert(team.roomId);
        }
    }
    // The sessions of the account's servers: the first team of each of their voice rooms.
    for (const Room &room : m_rooms) {
        for (const Team &team : m_teams) {
            // The set already holds the rooms of the account's own teams and gains each room as
            // its first team is added, so a room contributes no second team here.
            if (team.originId != room.channelId || rooms.contains(room.channelId))
                continue;
            items.append(told(team));
            rooms.insert(room.channelId);
        }
    }
    return QJsonObject{{"items", items}, {"total", qint64(items.size())}, {"personal", true}};
}

// Each current value serves as the fallback, so a partial setup changes only the fields it brings.
// The room, origin, leader and active state are not touched.
void DevTeams::apply(Team &team, const JsonValue &setup)
{
    // A size of 40 becomes 16. The roster is not trimmed when the size shrinks below it, which is
    // why told() floors the available seats at 0.
    team.size = std::clamp<qint64>(setup["size"].integerOr(team.size), 2, 16);
    team.gameId = setup["game_id"].textOr(team.gameId);
    team.scope = setup["scope"].textOr(team.scope);
    team.localEntry = setup["local_entry"].textOr(team.localEntry);
    team.outsideEntry = setup["outside_entry"].textOr(team.outsideEntry);
    team.goal = setup["goal"].textOr(team.goal);
    team.voiceRequired = setup["voice_required"].flagOr(team.voiceRequired);
    team.hideMembers = setup["hide_members"].flagOr(team.hideMembers);
    team.terms = setup["terms"].textOr(team.terms);
    team.termsRequired = setup["terms_required"].flagOr(team.termsRequired);
}

// Without an origin the team is isolated and gets a fresh room id; otherwise it uses the origin as
// its room. It starts inactive and disabled, so it isn't listed until an activate or start
// command.
DevTeams::Outcome DevTeams::create(const JsonValue &body, qint64 nowMs)
{
    Team team;
    team.id = QString::number(m_nextTeam++);
    team.originId = body["origin_id"].textOr(QString());
    team.isolated = team.originId.isEmpty();
    team.roomId = team.isolated ? QString::number(m_nextRoom++) : team.originId;
    team.leaderId = m_me;
    team.roster = {m_me};
    team.stores.insert(m_me, kMyStore);
    team.active = false;
    team.enabled = false;
    team.startedMs = nowMs;
    apply(team, body);
    m_teams.append(team);
    return {Answer{200, told(team)}, {team.id}};
}

// Checks run in a fixed order: unknown team, stale revision, leader rights, then the action's own
// rules. A refusal returns before anything is changed and with no changed ids.
DevTeams::Outcome DevTeams::command(const QString &teamId, const JsonValue &body, qint64 nowMs)
{
    const auto found = std::find_if(m_teams.begin(), m_teams.end(),
                                    [&](const Team &team) { return team.id == teamId; });
    if (found == m_teams.end())
        return {refusal(404, "game_session_not_found"), {}};
    Team &team = *found;
    const QString action = body["action"].textOr(QString());
    // A missing revision counts as current. With the team at 4, a command sent at 3 is refused,
    // except leave, so a member can go even with an outdated copy.
    if (body["revision"].integerOr(team.revision) < team.revision && action != u"leave")
        return {refusal(409, "stale_revision"), {}};
    static const QStringList leaderOnly{"change", "admit", "decline", "activate", "start", "stop", "close"};
    if (leaderOnly.contains(action) && team.leaderId != m_me)
        return {refusal(403, "not_leader"), {}};
    const QString target = body["target"].textOr(QString());
    if (action == u"change") {
        apply(team, body);
        // Raising the version makes a later join that names the old one fail, so nobody joins on
        // terms they have not seen.
        ++team.requirementVersion;
    } else if (action == u"join") {
        if (body["requirement_version"].integerOr(team.requirementVersion) != team.requirementVersion)
            return {refusal(409, "requirements_changed"), {}};
        if (team.roster.size() >= team.size)
            return {refusal(409, "team_full"), {}};
        // Having been admitted lifts both the invite and the request rule, so the player is seated
        // directly.
        if (team.outsideEntry == u"invite" && !team.admitted.contains(m_me))
            return {refusal(403, "invite_only"), {}};
        if (team.outsideEntry == u"request" && !team.admitted.contains(m_me)) {
            // A join on a request team succeeds with 200 but only queues the account; no seat is
            // taken until it is admitted.
            if (!team.applicants.contains(m_me))
                team.applicants.append(m_me);
        } else if (!team.roster.contains(m_me)) {
            team.roster.append(m_me);
            team.stores.insert(m_me, kMyStore);
        }
    } else if (action == u"apply") {
        if (!team.applicants.contains(m_me))
            team.applicants.append(m_me);
    } else if (action == u"withdraw") {
        team.applicants.removeAll(m_me);
    } else if (action == u"admit") {
        team.applicants.removeAll(target);
        if (!team.admitted.contains(target))
            team.admitted.append(target);
        // In a full team the target is still recorded as admitted but gets no seat.
        if (!team.roster.contains(target) && team.roster.size() < team.size)
            team.roster.append(target);
    } else if (action == u"decline") {
        team.applicants.removeAll(target);
    } else if (action == u"activate" || action == u"start") {
        team.active = true;
        team.enabled = true;
        // Only activate resets the start time; start resumes a stopped team with its old one.
        if (action == u"activate")
            team.startedMs = nowMs;
    } else if (action == u"stop") {
        team.enabled = false;
    } else if (action == u"answer") {
        team.answers.insert(m_me, body["yes"].flagOr(false));
    } else if (action == u"leave" || action == u"close") {
        // A leader who leaves closes the team. The erase invalidates both found and team, so this
        // branch returns at once and uses teamId.
        if (action == u"close" || team.leaderId == m_me) {
            m_teams.erase(found);
            return {Answer{200, QJsonObject()}, {teamId}};
        }
        team.roster.removeAll(m_me);
        // Dropping the admission means a later return goes through the entry rule again.
        team.admitted.removeAll(m_me);
    } else {
        return {refusal(400, "unknown_action"), {}};
    }
    // Rises after each accepted command that keeps the team, even one that altered nothing, such
    // as a second apply.
    ++team.revision;
    return {Answer{200, told(team)}, {teamId}};
}

// Repeating a call is harmless because the ids are a set. The team itself and its revision stay as
// they are.
DevTeams::Answer DevTeams::hide(const QString &teamId, bool hidden)
{
    if (std::none_of(m_teams.cbegin(), m_teams.cend(), [&](const Team &team) { return team.id == teamId; }))
        return refusal(404, "game_session_not_found");
    if (hidden)
        m_hidden.insert(teamId);
    else
        m_hidden.remove(teamId);
    return Answer{204, {}};
}

// Callers other than startPick() check that the id exists first; startPick() passes one it has
// found or just stored.
QJsonObject DevTeams::matchOf(const QString &matchId) const
{
    const QString channelId = m_picks.value(matchId);
    QStringList people;
    for (const Room &room : m_rooms) {
        if (room.channelId == channelId)
            people = room.occupants;
    }
    // The account takes part even when it is not among the occupants. Putting it first shifts the
    // others by one, which affects who says yes below.
    if (!people.contains(m_me))
        people.prepend(m_me);
    QJsonArray persons;
    qint64 covered = 0;
    for (qsizetype i = 0; i < people.size(); ++i) {
        // The others decide at once, two in three of them for; the account when it chooses.
        const bool mine = people[i] == m_me;
        const bool decided = !mine || m_choices.contains(matchId);
        // With four people and an undecided account first, indexes 1 and 3 say yes and index 2
        // says no, so covered is 2. Until it decides, the account is not counted and has no choice
        // key.
        const bool counted = mine ? m_choices.value(matchId, false) : i % 3 != 2;
        covered += counted;
        QJsonObject person{{"account_id", people[i]}, {"counted", counted}};
        if (decided)
            person.insert(u"choice", counted ? "yes" : "no");
        persons.append(person);
    }
    // The room's common games are the three busiest, one of each compatibility.
    static const char *const kCompatibility[] = {"same", "compatible", "unknown"};
    QJsonArray games;
    // Common games need at least two counted people; otherwise the list stays empty. With covered
    // at 4 the owners are 4, 3 and 2, and they never fall below 2.
    for (qsizetype i = 0; i < qsizetype(std::size(kCompatibility)) && covered > 1; ++i) {
        games.append(QJsonObject{{"game_id", kGames[i]},
                                 {"owners", std::max<qint64>(covered - i, 2)},
                                 {"compatibility", kCompatibility[i]}});
    }
    return QJsonObject{{"id", matchId}, {"covered", covered}, {"partial", false},
                       {"games", games}, {"people", persons}};
}

DevTeams::Answer DevTeams::startPick(const QString &channelId)
{
    for (auto pick = m_picks.cbegin(); pick != m_picks.cend(); ++pick) {
        if (pick.value() == channelId)
            return Answer{200, matchOf(pick.key())};
    }
    // Ids stay unique because picks are only added here, never removed: the first is 99001, the
    // second 99002.
    const QString id = QString::number(99001 + m_picks.size());
    m_picks.insert(id, channelId);
    return Answer{200, matchOf(id)};
}

DevTeams::Answer DevTeams::pick(const QString &matchId) const
{
    if (!m_picks.contains(matchId))
        return refusal(404, "game_match_not_found");
    return Answer{200, matchOf(matchId)};
}

DevTeams::Answer DevTeams::participate(const QString &matchId, const JsonValue &body)
{
    if (!m_picks.contains(matchId))
        return refusal(404, "game_match_not_found");
    // A later choice replaces the earlier one. A body without the flag is stored as false, which
    // counts as a decided "no".
    m_choices.insert(matchId, body["participating"].flagOr(false));
    return Answer{200, matchOf(matchId)};
}

// Picks one random team not led by the account and makes one of three equally weighted changes.
// Returns its id, or nothing when no such team exists.
QStringList DevTeams::stepLively()
{
    // Only the teams of others change by themselves.
    QList<Team *> others;
    for (Team &team : m_teams) {
        if (team.leaderId != m_me)
            others.append(&team);
    }
    // Also keeps the modulo below from dividing by zero.
    if (others.isEmpty())
        return {};
    Team &team = *others[qsizetype(m_random() % quint32(others.size()))];
    switch (m_random() % 3) {
    case 0:   // fills
        if (team.roster.size() < team.size) {
            const QString joiner = QString::number(7101 + m_random() % 60);
            if (!team.roster.contains(joiner))
                team.roster.append(joiner);
        }
        break;
    case 1:   // empties
        // Keeping at least one member preserves the leader at the front of a seeded roster, and
        // the second test keeps the account from being dropped from a team it joined.
        if (team.roster.size() > 1 && team.roster.last() != m_me)
            team.roster.removeLast();
        break;
    default:  // starts again
        team.active = true;
        team.enabled = true;
        break;
    }
    // The revision rises even if the step changed nothing, as with a full team told to fill. A
    // command sent with the earlier revision is then refused as stale.
    ++team.revision;
    return {team.id};
}

} // namespace tarvolin
