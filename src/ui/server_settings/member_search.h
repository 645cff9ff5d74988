// Which members the members page lists for a search, and in what order.
#pragma once

#include "api/models/member.h"

#include <QList>
#include <QString>

namespace tarvolin {

// Those whose display name or username contains the search (trimmed, any case), by display name
// in lower case; an empty search keeps everyone.
QList<Member> matchingMembers(const QList<Member> &members, const QString &search);

} // namespace tarvolin
