/*
 * Turns an offer, its team and its state into the words and lists the offer card shows, working
 * from the arguments alone and keeping nothing between calls. An ended state becomes a footer, the
 * reasons come either from the service or from the local wording, and the pause choices come as
 * ready rows of icon, label, action code and confirmation.
 */
#include "ui/partner_events/offer_facts.h"

#include "l10n/l10n.h"
#include "state/partners/partners.h"
#include "state/teams/game_search.h"
#include "ui/teams/team_facts.h"

#include <algorithm>

namespace tarvolin {

std::optional<OfferEnd> offerEnd(const L10n &l10n, OfferState state)
{
    switch (state) {
    case OfferState::Shown:
        return std::nullopt;
    case OfferState::Expired:
        return OfferEnd{QStringLiteral("clock"), l10n.offerExpired(), true};
    case OfferState::Stopped:
        return OfferEnd{QStringLiteral("clock"), l10n.offerStopped(), false};
    case OfferState::Taken:
        return OfferEnd{QStringLiteral("clock"), l10n.offerTaken(), false};
    case OfferState::Changed:
        return OfferEnd{QStringLiteral("info"), l10n.offerChanged(), true};
    case OfferState::NoAccess:
        return OfferEnd{QStringLiteral("clock"), l10n.offerNoAccess(), false};
    }
    // A value outside the named states is treated like a shown offer: no footer.
    return std::nullopt;
}

QStringList offerReasons(const L10n &l10n, const TeamOffer &offer)
{
    // One reason with an underscore marks the whole list as raw: "Same pace" beside "same_pace"
    // replaces both by the local wording, or drops both when the offer has no team to word it
    // from.
    const bool raw = std::any_of(offer.why.cbegin(), offer.why.cend(),
                                 [](const QString &reason) { return reason.contains(u'_'); });
    if (raw && offer.search)
        return teamMatches(l10n, *offer.search, true, true);
    return raw ? QStringList() : offer.why;
}

QStringList offerSeats(const GameSearch &search)
{
    if (!search.hideMembers)
        return search.roster;
    QStringList seats;
    // An absent count gives no seats; a count of 3 gives "0", "1" and "2".
    for (std::int64_t i = 0; i < search.occupied.value_or(0); ++i)
        seats.append(QString::number(i));
    return seats;
}

QString offerLabel(const L10n &l10n, const QString &title, const QStringList &reasons)
{
    return l10n.pickedForYou() + QStringLiteral(". ") + title + QStringLiteral(". ")
           + reasons.join(QStringLiteral(", "));
}

bool offerJoins(const GameSearch &search)
{
    return search.outsideEntry == SearchEntry::Open;
}

QList<OfferPause> offerPauses(const L10n &l10n, const QString &game)
{
    return {
        {QStringLiteral("eye-off"), l10n.dontShowThisTeam(), QStringLiteral("hide"), l10n.teamNotOfferedAgain()},
        {QStringLiteral("gamepad"), l10n.dontOfferGameUntilTomorrow(game), QStringLiteral("pause_game"),
         l10n.gameNotOfferedUntilTomorrow(game)},
        {QStringLiteral("timer"), l10n.pauseOffersForAnHour(), QStringLiteral("hour"), l10n.offersPausedForAnHour()},
        {QStringLiteral("moon"), l10n.pauseOffersUntilTomorrow(), QStringLiteral("tomorrow"),
         l10n.offersPausedUntilTomorrow()},
    };
}

} // namespace tarvolin
