/*
 * Runs the search test of a settings page, stopping at the first title or keyword that matches.
 */
#include "ui/settings/settings_page.h"

namespace tarvolin {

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

} // namespace tarvolin
