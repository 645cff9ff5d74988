/*
 * Turns raw join requests into what the request views show: a room's requests split into waiting
 * and held ones, the facts about one asker, and a count of open requests.
 */
#include "ui/partner_events/ask_facts.h"

#include "l10n/l10n.h"
#include "api/models/model_reading.h"
#include "state/teams/game_search.h"
#include "ui/teams/team_facts.h"

#include <algorithm>

namespace tarvolin {

AskSplit askSplit(const QHash<QString, Ask> &asks)
{
    AskSplit split;
    for (auto it = asks.cbegin(); it != asks.cend(); ++it) {
        if (it->state == AskState::Sent)
            split.pending.append({it.key(), it.value()});
        else if (it->state == AskState::Accepted)
            split.held.append({it.key(), it.value()});
    }
    // The store keeps them by account, in no order of their own.
    auto older = [](const RoomAsk &a, const RoomAsk &b) {
        if (a.second.until != b.second.until)
            return a.second.until < b.second.until;
        // Equal end times fall back to the account id, so a rebuilt list keeps its row order
        // although the hash has none.
        return compareIds(a.first, b.first) < 0;
    };
    std::sort(split.pending.begin(), split.pending.end(), older);
    std::sort(split.held.begin(), split.held.end(), older);
    return split;
}

AskFacts askFacts(const L10n &l10n, const TeamFields &search, const Ask &ask)
{
    AskFacts out;
    // Two known but different stores warn only while the room's store fit is Unknown; an asker
    // without a store warns only through unknownFit.
    out.warning = ask.unknownFit
                  || (ask.store && search.myStore && *ask.store != *search.myStore
                      && search.storeFit == StoreFit::Unknown);
    if (search.termsRequired && ask.termsAccepted)
        out.facts.append(l10n.agreesWithDescription());
    if (ask.store)
        out.facts.append(storeName(*ask.store));
    if (out.warning)
        out.facts.append(l10n.crossplayUnknown());
    return out;
}

std::int64_t openAsks(std::int64_t limit, std::int64_t remaining)
{
    // A limit of 5 with 2 remaining gives 3 open.
    return limit - remaining;
}

} // namespace tarvolin
