/*
 * Wraps a row in a box whose bottom margin supplies the gap.
 */
#include "ui/sign_in/sign_in_step.h"

#include <QVBoxLayout>

namespace tarvolin {

QWidget *SignInStep::withGapBelow(QWidget *widget, int gap)
{
    // The old parent is read before setParent(box) replaces it.
    auto *box = new QWidget(widget->parentWidget());
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, gap);
    column->setSpacing(0);
    widget->setParent(box);
    column->addWidget(widget);
    return box;
}

} // namespace tarvolin
