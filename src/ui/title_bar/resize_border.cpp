/*
 * Turns a pointer position into window edges, and those edges into a cursor or a system resize.
 * Moves and presses use the same edge test and band width, so the cursor shown matches what a
 * press would grab.
 */
#include "ui/title_bar/resize_border.h"

#include "ui/title_bar/app_window.h"
#include "ui/title_bar/title_bar_metrics.h"

#include <QMouseEvent>
#include <QRegion>

namespace tarvolin {

// With a size of 940 by 560 and a band of 8, the point (935, 3) gives right and top, since 935 >=
// 932 and 3 < 8; (400, 300) gives none.
Qt::Edges resizeEdgesAt(QPoint point, QSize size, int band)
{
    Qt::Edges edges;
    if (!QRect(QPoint(), size).contains(point))
        return edges;
    if (point.x() < band)
        edges |= Qt::LeftEdge;
    else if (point.x() >= size.width() - band)
        edges |= Qt::RightEdge;
    if (point.y() < band)
        edges |= Qt::TopEdge;
    else if (point.y() >= size.height() - band)
        edges |= Qt::BottomEdge;
    return edges;
}

Qt::CursorShape resizeCursor(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // Top-left and bottom-right lie on the falling diagonal; the other two corners take the
        // rising one.
        const bool falling = edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (horizontal)
        return Qt::SizeHorCursor;
    if (vertical)
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

ResizeBorder::ResizeBorder(QWidget *parent) : QWidget(parent)
{
    // Without tracking, moves arrive only while a button is held, and the cursor would not change
    // on hover.
    setMouseTracking(true);
}

void ResizeBorder::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int band = title_bar_metrics::resizeEdge;
    // The mask cuts out the middle, so the pointer there reaches the widgets below. It depends on
    // the size and is rebuilt on each resize.
    setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(band, band, -band, -band))));
}

void ResizeBorder::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(resizeCursor(resizeEdgesAt(event->position().toPoint(), size(), title_bar_metrics::resizeEdge)));
    event->accept();
}

void ResizeBorder::mousePressEvent(QMouseEvent *event)
{
    const Qt::Edges edges = resizeEdgesAt(event->position().toPoint(), size(), title_bar_metrics::resizeEdge);
    if (event->button() == Qt::LeftButton && edges)
        AppWindow::instance().startResize(edges);
    event->accept();
}

} // namespace tarvolin
