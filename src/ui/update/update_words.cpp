/*
 * Gives the cards their wording by looking each text up in the active translations at the time of
 * the call, so nothing is cached across a change of language.
 */
#include "ui/update/update_words.h"

#include "l10n/l10n.h"

#include <algorithm>
#include <cmath>

namespace tarvolin {

namespace update_words {

int wholePercent(double progress)
{
    // Clamped after rounding, so 1.2 gives 100 and -0.1 gives 0. Rounding down keeps 100 back
    // until the progress reaches 1.
    return std::clamp(int(std::floor(progress * 100)), 0, 100);
}

QString downloading(std::optional<double> progress)
{
    const QString text = L10n::of().downloading();
    return progress ? text + QLatin1Char(' ') + QString::number(wholePercent(*progress)) + QLatin1Char('%') : text;
}

QString installing()
{
    return L10n::of().installingTarvolinWillOpenAgain();
}

QString failed()
{
    return L10n::of().theDownloadDidNotWork();
}

QString fromSite()
{
    return L10n::of().fromTheSite();
}

QString tryAgain()
{
    return L10n::of().tryAgain();
}

QString update()
{
    return L10n::of().update();
}

QString whatsNew()
{
    return L10n::of().whatsNew();
}

}  // namespace update_words

} // namespace tarvolin
