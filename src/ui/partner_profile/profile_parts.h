// The four parts of the partner profile the editor edits one at a time, their titles, the one-line
// summary the partner settings list shows under each, and what tells an edited profile from the
// stored one.
#pragma once

#include "api/models/partner_records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvolin {

class L10n;

enum class PartnerProfilePart { Message, Wishes, Time, Games };

inline constexpr PartnerProfilePart kPartnerProfileParts[] = {
    PartnerProfilePart::Message, PartnerProfilePart::Wishes, PartnerProfilePart::Time,
    PartnerProfilePart::Games};

// The languages offered, in their fixed order, and how many may be chosen.
const QStringList &partnerLanguages();
inline constexpr qsizetype kMostLanguages = 5;
inline constexpr qsizetype kMostWishes = 6;
inline constexpr qsizetype kMostGames = 24;

QString partTitle(const L10n &l10n, PartnerProfilePart part);
// The summary of `part` of `profile`; `locale` is the interface locale's name, such as "en_US".
QString partnerPartValue(const L10n &l10n, const QString &locale, const PartnerProfile &profile,
                         PartnerProfilePart part);

// What a write of the profile would send, as text: two profiles that differ only in what a write
// leaves out (blanks around the message, the zone without windows) sign the same.
QByteArray profileSign(const PartnerProfile &profile);
// `list` without `value` when it holds it, else with `value` appended.
QStringList toggled(QStringList list, const QString &value);

} // namespace tarvolin
