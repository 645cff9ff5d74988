#include "ui/settings/settings_page.h"

bool SettingsPage::matches(const QString &query) const
{
    if (title.toLower().contains(query))
        return true;
    for (const QString &keyword : keywords) {
        if (keyword.toLower().contains(query))
            return true;
    }
    return false;
}
