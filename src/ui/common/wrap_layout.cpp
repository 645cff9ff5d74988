/*
 * Packs items into rows greedily and in order, each at its size hint. heightForWidth() and
 * setGeometry() both go through arrange(), once to measure and once to move, so the height
 * promised and the places given come from the same row breaks.
 */
#include "ui/common/wrap_layout.h"

#include <QWidget>

#include <algorithm>

namespace tarvolin {

WrapLayout::WrapLayout(int gap, QWidget *parent, Rows rows) : QLayout(parent), m_gap(gap), m_rows(rows)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout()
{
    // The layout owns its items. takeAt(0) returns null once the list is empty, which ends the
    // loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void WrapLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *WrapLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int WrapLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrapLayout::sizeHint() const
{
    if (m_rows == Rows::Start)
        return minimumSize();
    // The width of a single row: hints of 40, 60 and 50 with a gap of 8 make 166.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += (width > 0 ? m_gap : 0) + hint.width();
        height = std::max(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return QSize(width, height).grownBy(margins);
}

QSize WrapLayout::minimumSize() const
{
    QSize least;
    for (const QLayoutItem *item : m_items)
        least = least.expandedTo(item->minimumSize());
    return least.grownBy(contentsMargins());
}

void WrapLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    QList<QLayoutItem *> row;
    int rowWidth = 0;
    int rowHeight = 0;
    int top = area.top();
    const auto finishRow = [&] {
        if (row.isEmpty())
            return;
        if (apply) {
            // The spare width is kept from going negative, so a row wider than the area starts at
            // its left edge.
            int left = area.left() + (m_rows == Rows::Centred ? std::max(0, (area.width() - rowWidth) / 2) : 0);
            for (QLayoutItem *item : std::as_const(row)) {
                const QSize hint = item->sizeHint();
                // Items are centred in the row's height: one 20 high in a row of 32 sits 6 below
                // the row's top.
                item->setGeometry(QRect(QPoint(left, top + (rowHeight - hint.height()) / 2), hint));
                left += hint.width() + m_gap;
            }
        }
        top += rowHeight + m_gap;
        row.clear();
        rowWidth = 0;
        rowHeight = 0;
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // Only a row that already holds something is broken, so an item wider than the area gets a
        // row of its own. In 100 with a gap of 8, items of 40 and 50 share a row (98) and items of
        // 40 and 60 do not (108).
        if (!row.isEmpty() && rowWidth + m_gap + hint.width() > area.width())
            finishRow();
        rowWidth += (row.isEmpty() ? 0 : m_gap) + hint.width();
        rowHeight = std::max(rowHeight, hint.height());
        row.append(item);
    }
    // No further item comes to close the last row.
    finishRow();
    // Every finished row left a gap below it, and the last one is taken off: two rows of 20 with a
    // gap of 8 move `top` by 56 but use 48.
    const int used = top - area.top() - (top > area.top() ? m_gap : 0);
    return used + contentsMargins().top() + contentsMargins().bottom();
}

} // namespace tarvolin
