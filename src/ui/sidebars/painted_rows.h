// PaintedRows: a scrolling column of rows of varying heights that paints only the rows in view
// and keeps no widget per row. It owns what every painted sidebar list shares: the pointer's
// row, the keyboard's row (arrows move, Home and End jump, Enter or Space opens, the menu key
// opens the row's menu) and the secondary click. Subclasses give the rows and paint them.
#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QString>

namespace tarvolin {

class PaintedRows : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // What screen readers are told of one row.
    struct RowAccess
    {
        QString name;
        QString value;   // a count's label, for one
        bool button = true;   // false: plain text
        bool selected = false;
        bool expandable = false;
        bool expanded = false;
        bool checked = false;   // read as ticked
    };

    explicit PaintedRows(QWidget *parent = nullptr);

    int hoveredRow() const { return m_hovered; }
    int currentRow() const { return m_current; }
    // The keyboard's row; -1 for none.
    void setCurrentRow(int row);
    // Where the row lies in the viewport.
    QRect rowRect(int row) const;
    // The row at a viewport point; -1 for none.
    int rowAt(QPoint point) const;
    // Space kept free under the last row, at the foot of the viewport, where no row shows.
    void setBottomInset(int inset);
    // The rows paint the surface colour under themselves, where they stand on the surface: a
    // move then shifts the pixels of the rows in view instead of painting them all again.
    void setOpaque();
    QSize sizeHint() const override;
    int rows() const { return rowCount(); }
    virtual RowAccess accessOf(int row) const = 0;

Q_SIGNALS:
    // A tap or Enter on the row.
    void activated(int row);
    // A secondary click or the menu key; `position` is global.
    void menuAsked(int row, QPoint position);
    // These rows changed in place; every other row is as it was.
    void rowsUpdated(const QList<int> &rows);

protected:
    virtual int rowCount() const = 0;
    virtual int rowHeight(int row) const = 0;
    // Whether the keyboard and the pointer may land on the row.
    virtual bool isActionable(int row) const = 0;
    virtual void paintRow(QPainter &p, int row, const QRect &rect) = 0;
    // A tap at `point` (in the viewport) on the row; the default activates it.
    virtual void tapped(int row, QPoint point);
    // The tooltip at a viewport point on the row; empty for none.
    virtual QString toolTipAt(int row, QPoint point) const;
    // Paints above the rows, in viewport coordinates.
    virtual void paintOver(QPainter &p);

    // The rows changed: lays them out again, keeping the scroll position and the current row
    // where it still exists.
    void rowsChanged();
    // The row at `from` moved to `to`, the rows between shifting by one: moves their tops by its
    // height and repaints what of them is in view; lays everything out again when its height
    // changed.
    void rowMoved(int from, int to);
    // Only these rows changed, in place: repaints them alone unless a height changed.
    void rowsUpdatedInPlace(const QList<int> &rows);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layOut();
    void setHovered(int row);
    void askKeyboardMenu();
    void step(int direction);
    void updateScrollBar();
    void scrollTo(int row);

    QList<int> m_tops;   // the top of every row, and the end of the last one
    int m_hovered = -1;
    int m_current = -1;
    int m_pressed = -1;
    int m_bottomInset = 0;
    bool m_opaque = false;
};

} // namespace tarvolin
