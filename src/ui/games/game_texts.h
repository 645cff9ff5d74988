// The catalog's locale for the interface's language, and a play time as a short text.
#pragma once

#include <QString>

#include <chrono>

namespace tarvolin {

class L10n;

// "ru" while the interface is Russian, else "en": the locale in which catalog titles, store pages
// and searches are asked and picked.
QString localeOf(const L10n &l10n);
// Of the language in force.
QString localeOf();

// Minutes under an hour as minutes, else whole hours (halves rounded up), grouped the way the
// language writes numbers.
QString hoursText(const L10n &l10n, qint64 minutes);
// A play or live duration as a short text: "just now" under a minute (or when negative),
// "over 24 h", else minutes, hours, or both.
QString playedFor(const L10n &l10n, std::chrono::seconds duration);

} // namespace tarvolin
