#include "ui/shell/team_naming.h"

#include "l10n/l10n.h"

namespace tarvolin {

QString TeamNaming::nameFor(const QString &title)
{
    // The separator is a space, a middle dot and a space.
    return L10n::of().team() + title;
}

std::optional<QString> TeamNaming::teamName(const QString &) const
{
    // No catalog is kept yet, so no game is known by its title.
    return nameFor(QString());
}

} // namespace tarvolin
