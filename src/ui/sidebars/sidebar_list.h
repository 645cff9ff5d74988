// SidebarList: the painted rows of a sidebar, with the hover actions of channel rows, the icon
// action of a label, and people dragged between voice channels onto a block that accepts them.
#pragma once

#include "ui/sidebars/painted_rows.h"
#include "ui/sidebars/sidebar_row.h"

#include <QPointer>
#include <QVariantAnimation>

#include <functional>
#include <optional>

namespace tarvolin {

class PictureCache;

class SidebarList : public PaintedRows
{
    Q_OBJECT

public:
    // Whether the person's row may be dropped on the voice channel's block.
    using DropRule = std::function<bool(const SidebarRow &person, const QString &channelId)>;

    explicit SidebarList(QWidget *parent = nullptr);

    // Takes the rows; when they differ from those held only in place (same kinds, ids and
    // heights), only the rows that differ are repainted.
    void setRows(QList<SidebarRow> rows);
    // One row changed in place.
    void setRow(int index, SidebarRow row);
    const QList<SidebarRow> &rows() const { return m_rows; }
    // The first row of that kind and id; -1 for none.
    int find(SidebarRow::Kind kind, const QString &id) const;
    void setDropRule(DropRule rule) { m_dropRule = std::move(rule); }
    // The hover actions the row shows now.
    QList<RowAction> actionsOf(int row) const;
    // The voice channel whose block is highlighted for a drop; empty for none.
    const QString &dropBlock() const { return m_dropBlock; }
    // Drops the person's row on the channel's block, as a finished drag does.
    bool drop(int personRow, const QString &channelId);
    RowAccess accessOf(int row) const override;

Q_SIGNALS:
    void actionChosen(int row, RowAction action);
    void labelActionChosen(int row);
    // A person was dropped on another voice channel and the rule accepted it.
    void dropped(const SidebarRow &person, const QString &channelId);

protected:
    int rowCount() const override { return int(m_rows.size()); }
    int rowHeight(int row) const override { return m_rows[row].height; }
    bool isActionable(int row) const override { return m_rows[row].isActionable() || isLabelAction(row); }
    void paintRow(QPainter &p, int row, const QRect &rect) override;
    void paintOver(QPainter &p) override;
    void tapped(int row, QPoint point) override;
    QString toolTipAt(int row, QPoint point) const override;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool isLabelAction(int row) const { return !m_rows[row].labelAction.isEmpty(); }
    void startDrag(int row, QPoint grabbed);
    QPixmap dragCard(const SidebarRow &row) const;
    // The block under the point that takes the dragged row, else empty.
    QString acceptingBlock(QPoint point) const;
    void setDropBlock(const QString &block);
    // Hands the person to the channel when the rule takes them there.
    bool land(const SidebarRow &person, const QString &channelId);

    QList<SidebarRow> m_rows;
    DropRule m_dropRule;
    PictureCache &m_pictures;
    int m_grabbed = -1;
    QPoint m_grabPoint;
    std::optional<SidebarRow> m_dragged;   // while a drag is under way
    QString m_dropBlock;
    QVariantAnimation m_dropFade;
};

} // namespace tarvolin
