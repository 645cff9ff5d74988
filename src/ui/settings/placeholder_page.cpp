#include "ui/settings/placeholder_page.h"

#include "l10n/l10n.h"
#include "ui/common/empty_state.h"

QWidget *makePlaceholderPage(const QString &icon, const QString &title, QWidget *parent)
{
    return new EmptyState(icon, title,
                          L10n::of().pick(u"These settings are on their way.", u"Эти настройки скоро появятся."),
                          nullptr, parent);
}
