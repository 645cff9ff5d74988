// What the join-request views say, apart from their widgets: the leader's requests split into
// pending ones and held seats, what the leader should know of an asker, and the asker's count of
// open requests.
#pragma once

#include "api/models/partner_records.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

namespace tarvolin {

class L10n;
struct TeamFields;

// One request to a room, by the asker's account id.
using RoomAsk = std::pair<QString, Ask>;

// The requests of one room that show: those waiting for the leader and the seats held for the
// accepted, each oldest first (by end time, then account id); declined, expired and stopped ones
// show nowhere.
struct AskSplit
{
    QList<RoomAsk> pending;
    QList<RoomAsk> held;
};
AskSplit askSplit(const QHash<QString, Ask> &asks);

// The facts about an asker, and whether they warn that crossplay is unknown.
struct AskFacts
{
    QStringList facts;
    bool warning = false;
    bool operator==(const AskFacts &) const = default;
};
AskFacts askFacts(const L10n &l10n, const TeamFields &search, const Ask &ask);

// The requests the user has open now, out of the service's limit.
std::int64_t openAsks(std::int64_t limit, std::int64_t remaining);

} // namespace tarvolin
