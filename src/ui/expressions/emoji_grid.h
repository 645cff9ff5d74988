// EmojiGrid: the picker's emoji sections painted as a grid under headers that stay pinned to the
// top while their section scrolls under them. Hovering a cell peeks it; a click picks it.
#pragma once

#include "ui/expressions/emoji_sections.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace tarvolin {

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
    // `keepOpen`: Shift was held.
    void picked(const PickedEmoji &emoji, bool keepOpen);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Cells
    {
        int columns;
        qreal width;
    };
    struct Hit
    {
        int section = -1;
        int index = -1;
        bool operator==(const Hit &) const = default;
    };

    Cells cellsFor(int width) const;
    // Where each section starts, and the end of the list as the last entry.
    QList<int> sectionTops(int width) const;
    Hit hitAt(QPoint point) const;
    void paintCell(QPainter &painter, const QRectF &box, const PickedEmoji &emoji, bool hovered) const;

    QList<EmojiSection> m_sections;
    Hit m_hovered;
};

} // namespace tarvolin
