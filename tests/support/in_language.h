// A sample or expected text in the language in force, for the tests and the snapshot tool; the
// product's own texts come from the text table through L10n's accessors.
#pragma once

#include "l10n/l10n.h"

#include <QString>
#include <QStringView>

namespace tarvolin {

inline QString inLanguage(QStringView english, QStringView russian)
{
    return (L10n::of().isRussian() ? russian : english).toString();
}

} // namespace tarvolin
