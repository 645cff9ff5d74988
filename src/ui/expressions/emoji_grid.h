// EmojiGrid: the picker's emoji sections painted as a grid under headers that stay pinned to the
// top while their section scrolls under them. Hovering a cell peeks it; a click picks it. The
// keyboard lights a cell the same way: arrows, Home and End move it, Enter picks it.
#pragma once

#include "ui/expressions/emoji_sections.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace tarvolin {

// A cell of the grid: its section and its index there; none when both are -1.
struct GridCell
{
    int section = -1;
    int index = -1;
    bool operator==(const GridCell &) const = default;
};

// Where `key` moves the lit cell in sections of `sizes` emoji laid out `columns` to a row: Left
// and Right through the order, Up and Down a row in the same column (into the neighbouring
// section at its edges, and onto a short last row's last cell), Home and End to the ends. From no
// cell, a move lights the first. Any other key, and a move past an end, keeps the cell.
GridCell gridStep(const QList<qsizetype> &sizes, int columns, GridCell from, int key);

class EmojiGrid : public QWidget
{
    Q_OBJECT

public:
    explicit EmojiGrid(QList<EmojiSection> sections, QWidget *parent = nullptr);

    const QList<EmojiSection> &sections() const { return m_sections; }
    // Where a cell is in this widget; none past the sections.
    std::optional<QRect> cellRect(int section, int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void hovered(const PickedEmoji &emoji);
    // The keyboard lit the cell at `rect`, which the view should bring into sight.
    void cellLit(const QRect &rect);
    // `keepOpen`: Shift was held.
    void picked(const PickedEmoji &emoji, bool keepOpen);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    struct Cells
    {
        int columns;
        qreal width;
    };
    using Hit = GridCell;

    Cells cellsFor(int width) const;
    // Where each section starts, and the end of the list as the last entry.
    QList<int> sectionTops(int width) const;
    Hit hitAt(QPoint point) const;
    void paintCell(QPainter &painter, const QRectF &box, const PickedEmoji &emoji, bool hovered) const;
    // Lights `cell` and peeks its emoji; none unlights.
    void light(Hit cell);

    QList<EmojiSection> m_sections;
    Hit m_hovered;   // under the pointer, or moved to by the keyboard
};

} // namespace tarvolin
