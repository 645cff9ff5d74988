/*
 * Passes the text on to the snack bars of the window that holds the context widget.
 */
#include "ui/common/toast.h"

#include "ui/common/snack_bars.h"

#include <QWidget>

namespace tarvolin {

void toast(QWidget *context, const QString &text)
{
    if (!context)
        return;
    SnackBars::of(context->window()).show(text, kToastDuration);
}

} // namespace tarvolin
