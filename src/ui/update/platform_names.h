// The names of a set of platforms as one phrase: "Android and web", "Windows, Android and Web".
#pragma once

#include "state/updates/release_notes.h"

#include <QList>
#include <QString>

namespace tarvolin {

class L10n;

// `of` gives the form that follows "For " ("web" / "веба" everywhere).
QString platformNames(const L10n &l10n, QList<NotePlatform> platforms, bool of = false);

} // namespace tarvolin
