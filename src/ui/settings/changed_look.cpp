/*
 * Records the flag as a property, then has setFieldChanged apply the look.
 */
#include "ui/settings/changed_look.h"

#include "design_system/looks.h"

#include <QLineEdit>

namespace tarvolin {

void changedLook(QLineEdit *field, bool changed)
{
    field->setProperty("changed", changed);
    setFieldChanged(field, changed);
}

} // namespace tarvolin
