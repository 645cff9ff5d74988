/*
 * Turns the list of places into the row indexes to show, in display order. Typed text filters by
 * mode and ranks the matches; without text, the modes other than All filter and group, while All
 * puts the back row and the favourites before the rest. Ranking goes through Buckets, which keeps
 * list order among equals. Nothing is remembered between calls, and the indexes hold only for the
 * list that was passed in.
 */
#include "ui/quick_switcher/switcher_rows.h"

#include <QSet>

#include <array>

namespace tarvolin {

namespace {

constexpr int kSearchLimit = 30;   // rows of a query in mode all
constexpr int kRestLimit = 12;     // rows after the favourites of an empty query
constexpr int kInsidePenalty = 3;
// The highest rank is 2 + 3 = 5. A larger base or penalty needs more buckets, since add() does not
// check its index.
constexpr int kRanks = 6;          // bases 0 to 2, with or without the penalty

bool keeps(SwitcherMode mode, const SwitcherPlace &place)
{
    switch (mode) {
    case SwitcherMode::All: return true;
    case SwitcherMode::Mentions: return place.mentions > 0;
    // A mention counts as unread even when the unread flag is off, the same rule switcherCounts()
    // uses for its number.
    case SwitcherMode::Unread: return place.unread || place.mentions > 0;
    }
    return true;
}

// A stable sort by small whole ranks: one bucket per rank, each in list order.
class Buckets
{
public:
    void add(int rank, int index) { m_buckets[std::size_t(rank)].append(index); }

    // The limit cuts across buckets: with 12 rows, 5 places with mentions and 4 unread leave room
    // for 3 of the rest.
    QList<int> joined(qsizetype limit) const
    {
        QList<int> rows;
        for (const QList<int> &bucket : m_buckets) {
            for (const int index : bucket) {
                if (rows.size() == limit)
                    return rows;
                rows.append(index);
            }
        }
        return rows;
    }

private:
    std::array<QList<int>, kRanks> m_buckets;
};

}  // namespace

// The keys read the members, not the parameters, which are moved from by then. This relies on name
// and detail being declared before nameKey and detailKey.
SwitcherPlace::SwitcherPlace(std::optional<QString> placeId, QString placeIcon, QString placeName, QString placeDetail,
                             bool isUnread, bool isMuted, int mentionCount, std::function<QCoro::Task<>()> go)
    : id(std::move(placeId)), icon(std::move(placeIcon)), name(std::move(placeName)), detail(std::move(placeDetail)),
      unread(isUnread), muted(isMuted), mentions(mentionCount), open(std::move(go)), nameKey(name.toLower()),
      detailKey(detail.toLower())
{
}

int switcherBase(const SwitcherPlace &place)
{
    if (place.mentions > 0)
        return 0;
    return place.unread ? 1 : 2;
}

int switcherRank(const SwitcherPlace &place, const QString &query)
{
    // An unread place whose name starts with the query gets 1, one with mentions that matches
    // further in gets 3. A match in the detail alone pays the penalty too.
    return switcherBase(place) + (place.nameKey.startsWith(query) ? 0 : kInsidePenalty);
}

SwitcherRows switcherRows(const QList<SwitcherPlace> &places, const QString &text, SwitcherMode mode,
                          const std::optional<QString> &backId, const QStringList &favorites)
{
    const QString query = text.trimmed().toLower();
    SwitcherRows result;
    Buckets buckets;
    if (!query.isEmpty()) {
        for (int i = 0; i < places.size(); ++i) {
            const SwitcherPlace &place = places.at(i);
            if (keeps(mode, place) && (place.nameKey.contains(query) || place.detailKey.contains(query)))
                buckets.add(switcherRank(place, query), i);
        }
        result.rows = buckets.joined(mode == SwitcherMode::All ? kSearchLimit : places.size());
        return result;
    }
    if (mode != SwitcherMode::All) {
        for (int i = 0; i < places.size(); ++i) {
            if (keeps(mode, places.at(i)))
                buckets.add(switcherBase(places.at(i)), i);
        }
        result.rows = buckets.joined(places.size());
        return result;
    }

    // A place without an id equals no id, so it is never found here.
    const auto firstWithId = [&places](const QString &id) -> std::optional<int> {
        for (int i = 0; i < places.size(); ++i) {
            if (places.at(i).id == id)
                return i;
        }
        return std::nullopt;
    };
    if (backId) {
        if (const std::optional<int> back = firstWithId(*backId)) {
            result.rows.append(*back);
            result.hasBack = true;
        }
    }
    QSet<QString> favoriteIds;
    for (const QString &id : favorites) {
        // Noted before the skip below, so the last loop leaves out every favourite.
        favoriteIds.insert(id);
        if (id == backId)
            continue;
        if (const std::optional<int> favorite = firstWithId(id)) {
            result.rows.append(*favorite);
            ++result.favorites;
        }
    }
    for (int i = 0; i < places.size(); ++i) {
        const std::optional<QString> &id = places.at(i).id;
        if (!id || (*id != backId && !favoriteIds.contains(*id)))
            buckets.add(switcherBase(places.at(i)), i);
    }
    // The limit covers these rows alone: a back row and 3 favourites can be followed by 12 more.
    result.rows.append(buckets.joined(kRestLimit));
    return result;
}

SwitcherCounts switcherCounts(const QList<SwitcherPlace> &places)
{
    SwitcherCounts counts;
    for (const SwitcherPlace &place : places) {
        counts.mentions += place.mentions > 0 ? 1 : 0;
        counts.unread += place.unread || place.mentions > 0 ? 1 : 0;
    }
    return counts;
}

} // namespace tarvolin
