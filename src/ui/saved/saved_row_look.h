// What one saved message's row says: its icon, title and second line from what the store knows
// of its channel, and when it was saved in words.
#pragma once

#include "state/preferences/preferences.h"

#include <QDateTime>
#include <QString>

namespace tarvolin {

class L10n;
class Workspace;

struct SavedRowLook
{
    QString icon;
    QString title;
    QString detail;
    bool available = true;   // the store knows the channel, so the row opens it

    bool operator==(const SavedRowLook &) const = default;
};

// "saved today at 14:05", "saved yesterday at 23:50", else "saved" and the month and day; by
// calendar days in local time.
QString savedAtPhrase(const L10n &l10n, const QDateTime &at, const QDateTime &now);

SavedRowLook savedRowLook(const L10n &l10n, const Workspace &workspace, const Saved &saved,
                          const QDateTime &now);

} // namespace tarvolin
