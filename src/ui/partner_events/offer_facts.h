// What the team offer card says and offers, apart from its widgets: the footer of an offer that
// ended, the reasons it shows, its seats, its label for screen readers and the pause menu.
#pragma once

#include "api/models/partner_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolin {

class GameSearch;
class L10n;
struct TeamOffer;

// The footer of an offer in a state other than shown: its icon, its message and whether it
// offers "Details" before "OK".
struct OfferEnd
{
    QString icon;
    QString message;
    bool details = false;
    bool operator==(const OfferEnd &) const = default;
};
// None while the offer is shown.
std::optional<OfferEnd> offerEnd(const L10n &l10n, OfferState state);

// The service's reasons, or the local wording of the team's match when it sent raw codes.
QStringList offerReasons(const L10n &l10n, const TeamOffer &offer);
// The seats drawn: the roster, or one placeholder per taken seat of a team that hides its members.
QStringList offerSeats(const GameSearch &search);
// "Picked for you", the title and the reasons, as one label.
QString offerLabel(const L10n &l10n, const QString &title, const QStringList &reasons);
// Only an open team is joined from the card; any other is asked for a place.
bool offerJoins(const GameSearch &search);

// One item of the pause menu: what it sends and what it says once that went through.
struct OfferPause
{
    QString icon;
    QString label;
    QString action;
    QString done;
};
// In menu order; a divider goes after the second.
QList<OfferPause> offerPauses(const L10n &l10n, const QString &game);

} // namespace tarvolin
