// ResizeBorder: the invisible band along the edges of the main window that resizes it when
// dragged. Pointer events inside the band reach it; everywhere else they go to the screen below.
#pragma once

#include <QWidget>

namespace tarvolin {

// The window edges that a pointer at `point` grabs, for a window `size` large with bands
// `band` wide; both edges in a corner, none inside the window or outside it.
Qt::Edges resizeEdgesAt(QPoint point, QSize size, int band);
// The pointer shape that shows which way dragging `edges` resizes.
Qt::CursorShape resizeCursor(Qt::Edges edges);

class ResizeBorder : public QWidget
{
    Q_OBJECT

public:
    explicit ResizeBorder(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace tarvolin
