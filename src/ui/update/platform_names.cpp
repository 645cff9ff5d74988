#include "ui/update/platform_names.h"

#include "l10n/l10n.h"

#include <algorithm>

QString platformNames(const L10n &l10n, QList<NotePlatform> platforms, bool of)
{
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
                names.append(l10n.pick(u"web", u"веба"));
            else if (names.isEmpty())
                names.append(l10n.pick(u"Web", u"Веб"));
            else
                names.append(l10n.pick(u"web", u"веб"));
            break;
        }
    }
    if (names.size() <= 1)
        return names.value(0);
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + l10n.pick(u" and ", u" и ") + last;
}
