// The sentences of the partner settings that follow from the stored settings: who can see the
// account, and until when team offers are paused.
#pragma once

#include <QDateTime>
#include <QString>

namespace tarvolin {

class L10n;
struct PartnerSettings;

// The sentence of the "Who sees me" note.
QString visibilitySummary(const L10n &l10n, const PartnerSettings &settings);
// The day a pause ends on, seen at `now`: "today", "tomorrow", or its date for a later (or an
// earlier) day.
QString pauseDayWord(const L10n &l10n, const QDateTime &until, const QDateTime &now);
// "Team offers are paused until 23:10 today".
QString pausedUntilText(const L10n &l10n, const QDateTime &until, const QDateTime &now);

} // namespace tarvolin
