/*
 * Turns a list of platforms into one phrase by collecting their names in enum order, then joining
 * them with commas and a final "and" from the translations.
 */
#include "ui/update/platform_names.h"

#include "l10n/l10n.h"

#include <algorithm>

namespace tarvolin {

QString platformNames(const L10n &l10n, QList<NotePlatform> platforms, bool of)
{
    // Sorts its own copy, and must do so before the loop: the form chosen for the web depends on
    // whether a name already stands before it.
    std::sort(platforms.begin(), platforms.end());
    QStringList names;
    for (const NotePlatform platform : platforms) {
        switch (platform) {
        case NotePlatform::Windows:
            names.append(QStringLiteral("Windows"));
            break;
        case NotePlatform::Android:
            names.append(QStringLiteral("Android"));
            break;
        case NotePlatform::Web:
            if (of)
                names.append(l10n.webOf());
            else if (names.isEmpty())
                names.append(l10n.webAtStart());
            else
                names.append(l10n.webInList());
            break;
        }
    }
    // An empty list gives an empty string, since value(0) falls back to a default.
    if (names.size() <= 1)
        return names.value(0);
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + l10n.listAnd() + last;
}

} // namespace tarvolin
