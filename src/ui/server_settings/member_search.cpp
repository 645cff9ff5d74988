/*
 * Filters members by a trimmed, lower-cased search and sorts copies of the matches.
 */
#include "ui/server_settings/member_search.h"

#include <algorithm>

namespace tarvolin {

QList<Member> matchingMembers(const QList<Member> &members, const QString &search)
{
    const QString query = search.trimmed().toLower();
    QList<Member> found;
    for (const Member &member : members) {
        if (query.isEmpty() || member.displayName.toLower().contains(query) || member.username.toLower().contains(query))
            found.append(member);
    }
    // Stable, so names that differ only in case, such as "Ana" and "ana", keep their input order.
    std::stable_sort(found.begin(), found.end(), [](const Member &a, const Member &b) {
        return a.displayName.toLower() < b.displayName.toLower();
    });
    return found;
}

} // namespace tarvolin
