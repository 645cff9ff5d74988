#include "ui/settings/changed_look.h"

#include "design_system/theme.h"

#include <QLineEdit>

namespace tarvolin {

void changedLook(QLineEdit *field, bool changed)
{
    field->setProperty("changed", changed);
    field->setStyleSheet(changed ? QStringLiteral("QLineEdit:!focus { border: 1px solid %1; }")
                                       .arg(TarvolinTheme::paletteOf(field).accent.name())
                                 : QString());
}

} // namespace tarvolin
