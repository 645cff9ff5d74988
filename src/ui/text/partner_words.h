// The display words of the partner profile and the suggested person: traits, talk and company
// preferences, languages and weekly play windows. Every partner screen says them through these,
// so one word reads the same everywhere. A word this client does not list comes back as it is.
#pragma once

#include "api/models/partner_records.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace tarvolin {

class L10n;

QString traitWord(const L10n &l10n, const QString &word);
QString talkWord(const L10n &l10n, const QString &word);
QString companyWord(const L10n &l10n, const QString &word);
// The language's own name, whatever the interface language.
QString languageWord(const QString &code);

// The time of day of minutes after midnight, "HH:MM"; past midnight it wraps (1500 is 01:00).
QString hm(std::int64_t minutes);
// Hours and minutes of a span as the week chart writes them: no wrap, 1440 is 24:00.
QString weekHm(std::int64_t minutes);
// "22:00–02:00"
QString spanWord(const PartnerWindow &window);
// The days (0 is Monday) in words: every day, weekdays, weekends, or the short day names of the
// locale ("en", "ru") in order.
QString daysWord(const L10n &l10n, const QString &locale, const QList<std::int64_t> &days);
// Every window as its days and span, joined by ", "; "Not set" without any.
QString weekWord(const L10n &l10n, const QString &locale, const QList<PartnerWindow> &windows);

} // namespace tarvolin
