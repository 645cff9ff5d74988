/*
 * A scroll area that paints its rows instead of holding a widget for each; their count, heights
 * and painting come from rowCount(), rowHeight() and paintRow(). m_tops holds the top of each row
 * plus the total height, and painting, hit tests and scrolling read from it. After its rows
 * change, a list must therefore report it through rowsChanged(), rowMoved() or
 * rowsUpdatedInPlace(), the last two being cheaper but falling back to the first. Hovered, pressed
 * and current rows are kept as indexes, with -1 for none.
 */
#include "ui/sidebars/painted_rows.h"

#include "design_system/theme.h"
#include "ui/common/plain_tooltip.h"
#include "ui/common/theme_change.h"
#include "ui/sidebars/painted_rows_accessible.h"

#include <QAccessible>

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace tarvolin {

PaintedRows::PaintedRows(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and no row would light up under
    // a passing pointer.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(20);
    // The initializer of a static runs once, so the factory is installed once however many lists
    // are made.
    static const bool accessible = [] {
        QAccessible::installFactory(paintedRowsAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
}

QSize PaintedRows::sizeHint() const
{
    return {240, 400};
}

void PaintedRows::setBottomInset(int inset)
{
    m_bottomInset = inset;
    updateScrollBar();
}

void PaintedRows::setOpaque()
{
    // From here on paintEvent() must cover every pixel it is asked for, as Qt no longer clears
    // them first. It also lets rowMoved() shift pixels instead of painting the span.
    m_opaque = true;
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintedRows::rowsChanged()
{
    layOut();
    viewport()->update();
}

void PaintedRows::rowMoved(int from, int to)
{
    // The rows must already stand in their new order: the moved row's old height is read from
    // m_tops and its new one from rowHeight(to). A mismatch or an index past the end falls back to
    // a full layout.
    const int height = from + 1 < m_tops.size() ? m_tops[from + 1] - m_tops[from] : -1;
    if (to + 1 >= m_tops.size() || rowHeight(to) != height) {
        rowsChanged();
        return;
    }
    // Rows outside the span keep their tops, so a move costs its span, not the whole list.
    int *const tops = m_tops.data();
    // Heights 10, 20, 30 have tops 0, 10, 30 and the end 60. Moving row 0 to 2 gives 0, 20, 50,
    // right for the order 20, 30, 10. Each step reads a neighbour not yet overwritten, which is
    // why an upward move runs backwards.
    if (from < to) {
        for (int row = from; row <= to; ++row)
            tops[row] = tops[row + 1] - height;
    } else {
        for (int row = from; row > to; --row)
            tops[row] = tops[row - 1] + height;
    }
    const int first = std::min(from, to);
    const int last = std::max(from, to);
    // Within the span another row now stands under the pointer.
    const auto inSpan = [&](int row) { return row >= first && row <= last; };
    // Their highlights stay with the index, not with the pixels.
    const bool marked = inSpan(m_hovered) || inSpan(m_current);
    if (inSpan(m_hovered))
        m_hovered = -1;
    if (inSpan(m_pressed))
        m_pressed = -1;
    // The current row keeps its index, and the row now at that index may be one that cannot be
    // acted on.
    if (m_current >= 0 && !isActionable(m_current))
        m_current = -1;
    const QRect shown(0, 0, viewport()->width(), viewport()->height() - m_bottomInset);
    const QRect span = QRect(rowRect(first).topLeft(), rowRect(last).bottomRight()) & shown;
    if (span.isEmpty())
        return;
    // The rows between shift by the moved row's height; only the strip they uncover, where the
    // moved row now stands, is painted.
    if (m_opaque && !marked)
        viewport()->scroll(0, from < to ? -height : height, span);
    else
        viewport()->update(span);
}

// Heights 10 and 20 give 0, 10, 30: one entry more than there are rows, so a row's height is the
// difference to the next entry. Hover and press are dropped, since another row may now have that
// index; the current index stays if its row can still be acted on.
void PaintedRows::layOut()
{
    m_tops.clear();
    m_tops.reserve(rowCount() + 1);
    int top = 0;
    for (int row = 0; row < rowCount(); ++row) {
        m_tops.append(top);
        top += rowHeight(row);
    }
    m_tops.append(top);
    if (m_current >= rowCount() || (m_current >= 0 && !isActionable(m_current)))
        m_current = -1;
    m_hovered = -1;
    m_pressed = -1;
    updateScrollBar();
}

void PaintedRows::rowsUpdatedInPlace(const QList<int> &rows)
{
    if (rows.isEmpty())
        return;
    for (const int row : rows) {
        // One changed height moves all the rows below it, so the whole list is laid out again, and
        // rowsUpdated is not emitted.
        if (row + 1 >= m_tops.size() || m_tops[row + 1] - m_tops[row] != rowHeight(row)) {
            rowsChanged();
            return;
        }
    }
    for (const int row : rows) {
        viewport()->update(rowRect(row));
        if (QAccessible::isActive()) {
            QAccessibleEvent named(this, QAccessible::NameChanged);
            named.setChild(row);
            QAccessible::updateAccessibility(&named);
        }
    }
    Q_EMIT rowsUpdated(rows);
}

void PaintedRows::updateScrollBar()
{
    // The inset counts as content, so the last row can be scrolled clear of it: rows of 500 with
    // an inset of 60 in a view 400 high give a range up to 160.
    const int total = m_tops.isEmpty() ? 0 : m_tops.last() + m_bottomInset;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
}

QRect PaintedRows::rowRect(int row) const
{
    // An unknown row gives an empty rect. A known row out of view still gets its true place, with
    // a negative top when it starts above the view.
    if (row < 0 || row + 1 >= m_tops.size())
        return {};
    const int top = m_tops[row] - verticalScrollBar()->value();
    return {0, top, viewport()->width(), m_tops[row + 1] - m_tops[row]};
}

int PaintedRows::rowAt(QPoint point) const
{
    if (m_tops.size() < 2)
        return -1;
    // The foot of the column belongs to the own-account area over it.
    if (point.y() >= viewport()->height() - m_bottomInset)
        return -1;
    const int y = point.y() + verticalScrollBar()->value();
    if (y < 0 || y >= m_tops.last())
        return -1;
    // The first top beyond y belongs to the row after the one hit: with tops 0, 10, 30 and y 10
    // that is index 2, so the answer is row 1.
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    return int(after - m_tops.cbegin()) - 1;
}

void PaintedRows::setCurrentRow(int row)
{
    // A row that is out of range or cannot be acted on clears the current row.
    m_current = row >= 0 && row < rowCount() && isActionable(row) ? row : -1;
    if (m_current >= 0) {
        scrollTo(m_current);
        if (QAccessible::isActive()) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(m_current);
            QAccessible::updateAccessibility(&focus);
        }
    }
    viewport()->update();
}

void PaintedRows::scrollTo(int row)
{
    // QRect::bottom() is the last pixel inside, hence the + 1 below: a bottom of 349 with 340
    // pixels free of the inset scrolls on by 10.
    const QRect rect = rowRect(row);
    QScrollBar *bar = verticalScrollBar();
    if (rect.top() < 0)
        bar->setValue(bar->value() + rect.top());
    else if (rect.bottom() >= viewport()->height() - m_bottomInset)
        bar->setValue(bar->value() + rect.bottom() + 1 - (viewport()->height() - m_bottomInset));
}

void PaintedRows::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    if (m_opaque)
        p.fillRect(event->rect(), TarvolinTheme::paletteOf(this).surface);
    // Rows never show under the own-account area, whatever stands there.
    const QRect shown(0, 0, viewport()->width(), viewport()->height() - m_bottomInset);
    p.setClipRect(shown);
    // A move leaves strips far apart: the rows between them are not painted.
    const QRegion dirty = event->region() & shown;
    const QRect bounds = dirty.boundingRect();
    // rowAt() gives -1 where it hits no row, and the walk then starts at row 0. It ends at the
    // first row below the dirty bounds.
    for (int row = std::max(0, rowAt(bounds.topLeft())); row < rowCount(); ++row) {
        const QRect rect = rowRect(row);
        if (rect.top() > bounds.bottom())
            break;
        if (dirty.intersects(rect))
            paintRow(p, row, rect);
    }
    paintOver(p);
}

void PaintedRows::paintOver(QPainter &) {}

void PaintedRows::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
}

void PaintedRows::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (isThemeChange(event))
        viewport()->update();
}

void PaintedRows::setHovered(int row)
{
    if (row >= 0 && !isActionable(row))
        row = -1;
    viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The row repaints on every move: its hover actions follow the pointer inside it.
    if (m_hovered >= 0)
        viewport()->update(rowRect(m_hovered));
    m_hovered = row;
    if (m_hovered >= 0)
        viewport()->update(rowRect(m_hovered));
}

void PaintedRows::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(rowAt(event->position().toPoint()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void PaintedRows::leaveEvent(QEvent *event)
{
    setHovered(-1);
    QAbstractScrollArea::leaveEvent(event);
}

void PaintedRows::mousePressEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    // Remembered so that the release acts only on the row where the press began; letting go over
    // another row does nothing.
    m_pressed = event->button() == Qt::LeftButton && row >= 0 && isActionable(row) ? row : -1;
    QAbstractScrollArea::mousePressEvent(event);
}

void PaintedRows::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const int row = rowAt(point);
    const bool tap = event->button() == Qt::LeftButton && row >= 0 && row == m_pressed;
    m_pressed = -1;
    if (tap) {
        // Set without setCurrentRow(), so a click makes the row current for the keyboard but does
        // not scroll the list.
        m_current = row;
        viewport()->update();
        tapped(row, point);
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void PaintedRows::tapped(int row, QPoint)
{
    Q_EMIT activated(row);
}

QString PaintedRows::toolTipAt(int, QPoint) const
{
    return {};
}

void PaintedRows::contextMenuEvent(QContextMenuEvent *event)
{
    // A menu asked for by key has no pointer position to go by, so it opens at the current row.
    if (event->reason() != QContextMenuEvent::Mouse) {
        askKeyboardMenu();
        return;
    }
    const int row = rowAt(viewport()->mapFromGlobal(event->globalPos()));
    if (row >= 0 && isActionable(row))
        Q_EMIT menuAsked(row, event->globalPos());
}

void PaintedRows::askKeyboardMenu()
{
    // The keyboard row's menu opens beside the row.
    if (m_current >= 0 && isActionable(m_current))
        Q_EMIT menuAsked(m_current, viewport()->mapToGlobal(rowRect(m_current).center()));
}

void PaintedRows::step(int direction)
{
    // May start at -1 or rowCount() to enter from either end. Rows that cannot be acted on are
    // passed over, and the walk stops at the ends without wrapping round.
    int row = m_current;
    for (int tries = 0; tries < rowCount(); ++tries) {
        row += direction;
        if (row < 0 || row >= rowCount())
            return;
        if (isActionable(row)) {
            setCurrentRow(row);
            return;
        }
    }
}

void PaintedRows::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Down:
        step(1);
        return;
    case Qt::Key_Up:
        // With no current row, Up starts one past the end and so tries the last row first. Down
        // needs no such step, as -1 + 1 is already row 0.
        if (m_current < 0)
            m_current = rowCount();
        step(-1);
        return;
    case Qt::Key_Home:
        m_current = -1;
        step(1);
        return;
    case Qt::Key_End:
        m_current = rowCount();
        step(-1);
        return;
    // Taken here, so that the window makes no second menu of the same key.
    case Qt::Key_Menu:
        askKeyboardMenu();
        return;
    case Qt::Key_F10:
        if (event->modifiers() == Qt::ShiftModifier) {
            askKeyboardMenu();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Without a current row the key is still taken, but nothing is activated.
        if (m_current >= 0)
            Q_EMIT activated(m_current);
        return;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool PaintedRows::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int row = rowAt(help->pos());
        const QString tip = row >= 0 ? toolTipAt(row, help->pos()) : QString();
        // An empty tip also hides one still showing from another row.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), plainToolTip(tip), viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace tarvolin
