/*
 * Lets a layout size the scroll area by its content's wrapped height, and has it ask again when
 * the content requests a new layout.
 */
#include "ui/common/fitting_scroll.h"

#include <QEvent>

namespace tarvolin {

FittingScroll::FittingScroll(QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
}

bool FittingScroll::hasHeightForWidth() const
{
    return widget() && widget()->hasHeightForWidth();
}

int FittingScroll::heightForWidth(int width) const
{
    // The frame takes room on both sides, so it comes off the content's width and goes back onto
    // the height.
    const int frame = 2 * frameWidth();
    return widget()->heightForWidth(width - frame) + frame;
}

bool FittingScroll::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

} // namespace tarvolin
