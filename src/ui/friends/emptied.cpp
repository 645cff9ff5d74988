/*
 * Empties a layout from the front, hiding each view at once because its deletion waits for the
 * event loop.
 */
#include "ui/friends/emptied.h"

#include <QLayout>
#include <QWidget>

namespace tarvolin {

void emptyList(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
}

} // namespace tarvolin
