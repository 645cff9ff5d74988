/*
 * Lays out and paints emoji in titled sections and handles their input, without a widget per cell.
 * The geometry is computed afresh from the width: cellsFor gives the columns, sectionTops the
 * vertical offsets, and cellRect, hitAt and paintEvent build on both, so what is drawn and what is
 * hit agree. Mouse and keyboard share one lit cell, m_hovered, which light changes and leaveEvent
 * clears. Keys move it through gridStep, which knows only section sizes and columns. A click or
 * Enter emits picked, along with whether Shift was held.
 */
#include "ui/expressions/emoji_grid.h"

#include "design_system/fonts.h"
#include "design_system/theme.h"
#include "ui/common/picture_cache.h"
#include "ui/common/emoji_picture.h"
#include "ui/expressions/expressions_metrics.h"
#include "ui/expressions/grid_policy.h"
#include "ui/expressions/group_head.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace tarvolin {

using namespace expressions_metrics;

namespace {

bool isMove(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down
           || key == Qt::Key_Home || key == Qt::Key_End;
}

} // namespace

// Each section is expected to hold at least one entry, since its last one is addressed as size -
// 1. Returning `from` unchanged means there is no move to make.
GridCell gridStep(const QList<qsizetype> &sizes, int columns, GridCell from, int key)
{
    const int last = int(sizes.size()) - 1;
    if (last < 0 || columns < 1 || !isMove(key))
        return from;
    // With no cell lit yet, the first move of any kind, End included, lands on the first cell.
    if (from.section < 0 || key == Qt::Key_Home)
        return {0, 0};
    const int size = int(sizes[from.section]);
    const int column = from.index % columns;
    switch (key) {
    case Qt::Key_End:
        return {last, int(sizes[last]) - 1};
    case Qt::Key_Right:
        if (from.index + 1 < size)
            return {from.section, from.index + 1};
        return from.section < last ? GridCell{from.section + 1, 0} : from;
    case Qt::Key_Left:
        if (from.index > 0)
            return {from.section, from.index - 1};
        return from.section > 0 ? GridCell{from.section - 1, int(sizes[from.section - 1]) - 1} : from;
    case Qt::Key_Down:
        if (from.index + columns < size)
            return {from.section, from.index + columns};
        // No cell lies straight below, but a shorter last row does, so the move goes to its end.
        // With 8 columns and 20 entries, Down from 13 goes to 19; from 18, already in the last
        // row, it goes to column 2 of the next section, or to that section's last entry if it is
        // shorter.
        if (from.index / columns < (size - 1) / columns)
            return {from.section, size - 1};
        return from.section < last ? GridCell{from.section + 1, std::min(column, int(sizes[from.section + 1]) - 1)}
                                   : from;
    default: {   // Up
        if (from.index >= columns)
            return {from.section, from.index - columns};
        if (from.section == 0)
            return from;
        const int above = int(sizes[from.section - 1]);
        // Aims at the same column in the last row of the section above, limited to its last entry.
        // With 8 columns and 20 entries above, column 2 gives 18, while column 6 would give 22 and
        // becomes 19.
        return {from.section - 1, std::min((above - 1) / columns * columns + column, above - 1)};
    }
    }
}

EmojiGrid::EmojiGrid(QList<EmojiSection> sections, QWidget *parent)
    : QWidget(parent), m_sections(std::move(sections))
{
    setObjectName(QStringLiteral("emojiGrid"));
    // Without tracking, move events come only while a button is held, and hovering would light
    // nothing.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(heightForWidthPolicy());
    connect(&PictureCache::of(), &PictureCache::settled, this, [this] { update(); });
}

EmojiGrid::Cells EmojiGrid::cellsFor(int width) const
{
    // Room for at least one full cell is assumed even in a very narrow widget, which keeps the
    // column count at 1 or more for the divisions elsewhere.
    const int room = std::max(cellMaxWidth, width - 2 * gridX);
    // Rounding up gives the fewest columns whose cells don't exceed cellMaxWidth. If that were 40
    // with a gap of 4, a room of 300 would give 304 / 44, rounded up to 7 columns, each (300 - 24)
    // / 7, about 39.4 wide.
    const int columns = int(std::ceil(qreal(room + cellGap) / (cellMaxWidth + cellGap)));
    return {columns, qreal(room - (columns - 1) * cellGap) / columns};
}

// Returns one entry more than there are sections: the last is the total height. Callers can
// therefore read tops[s + 1] as the end of any section s.
QList<int> EmojiGrid::sectionTops(int width) const
{
    const int columns = cellsFor(width).columns;
    QList<int> tops;
    int y = 0;
    for (const EmojiSection &section : m_sections) {
        tops.append(y);
        // Division rounded up: 20 emoji in 8 columns take 27 / 8 = 3 rows.
        const int rows = int((section.emoji.size() + columns - 1) / columns);
        y += groupHead + rows * cellHeight + std::max(0, rows - 1) * cellGap;
    }
    tops.append(y + listEnd);
    return tops;
}

int EmojiGrid::heightForWidth(int width) const
{
    return sectionTops(width).constLast();
}

QSize EmojiGrid::sizeHint() const
{
    return {panelWidth, heightForWidth(panelWidth)};
}

std::optional<QRect> EmojiGrid::cellRect(int section, int index) const
{
    if (section < 0 || section >= m_sections.size() || index < 0 || index >= m_sections[section].emoji.size())
        return std::nullopt;
    const Cells cells = cellsFor(width());
    const int top = sectionTops(width())[section] + groupHead;
    const int row = index / cells.columns;
    const int column = index % cells.columns;
    return QRectF(gridX + column * (cells.width + cellGap), top + row * (cellHeight + cellGap), cells.width, cellHeight)
        .toRect();
}

EmojiGrid::Hit EmojiGrid::hitAt(QPoint point) const
{
    const QList<int> tops = sectionTops(width());
    const Cells cells = cellsFor(width());
    for (int s = 0; s < m_sections.size(); ++s) {
        if (point.y() < tops[s] + groupHead || point.y() >= tops[s + 1])
            continue;
        // The division counts each gap as part of the cell before it; the cellRect test below is
        // what rejects a point in a gap.
        const int row = (point.y() - tops[s] - groupHead) / (cellHeight + cellGap);
        const int column = int((point.x() - gridX) / (cells.width + cellGap));
        const int index = row * cells.columns + column;
        // The order matters: left of gridX the column can be negative, right of the last column
        // the index would run into the next row, and cellRect may be dereferenced only once the
        // index is known to exist.
        if (point.x() >= gridX && column < cells.columns && index < m_sections[s].emoji.size()
            && cellRect(s, index)->contains(point))
            return {s, index};
        return {};
    }
    return {};
}

void EmojiGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Inside a scroll view this is the part in sight, so cells outside it are skipped and the
    // headers know where the top edge is.
    const QRect visible = visibleRegion().boundingRect();
    const QList<int> tops = sectionTops(width());
    for (int s = 0; s < m_sections.size(); ++s) {
        if (tops[s + 1] < visible.top() || tops[s] > visible.bottom())
            continue;
        for (int i = 0; i < m_sections[s].emoji.size(); ++i) {
            const QRect box = *cellRect(s, i);
            if (box.intersects(visible))
                paintCell(painter, box, m_sections[s].emoji[i], m_hovered == Hit{s, i});
        }
    }
    // Headers last, over the cells scrolling under them; the one whose section holds the top
    // edge stays there until the next pushes it away.
    for (int s = 0; s < m_sections.size(); ++s) {
        if (tops[s + 1] < visible.top() || tops[s] > visible.bottom())
            continue;
        // With a header 30 high and a section from 0 to 200, a visible top of 100 puts the header
        // at 100, but a top of 180 holds it at 170, so it ends where the next section starts.
        const int pinned = std::clamp(visible.top(), tops[s], std::max(tops[s], tops[s + 1] - groupHead));
        paintGroupHead(painter, pinned, width(), m_sections[s].title, this);
    }
}

void EmojiGrid::paintCell(QPainter &painter, const QRectF &box, const PickedEmoji &emoji, bool hovered) const
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    if (hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.hover);
        painter.drawRoundedRect(box, cellRadius, cellRadius);
    }
    if (emoji.server) {
        const QRectF face(box.center().x() - cellEmoji / 2.0, box.center().y() - cellEmoji / 2.0, cellEmoji, cellEmoji);
        paintEmojiPicture(&painter, face, emoji.server->url, emoji.server->name, this);
        return;
    }
    QFont font = emojiFirst(painter.font());
    font.setPixelSize(cellChar);
    painter.setFont(font);
    painter.setPen(palette.text);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, emoji.character);
}

// Emits hovered only when the lit cell really changes and is a valid one; losing the cell repaints
// without a signal.
void EmojiGrid::light(Hit cell)
{
    if (cell == m_hovered)
        return;
    m_hovered = cell;
    update();
    if (cell.section >= 0)
        Q_EMIT hovered(m_sections[cell.section].emoji[cell.index]);
}

void EmojiGrid::mouseMoveEvent(QMouseEvent *event)
{
    const Hit hit = hitAt(event->position().toPoint());
    setCursor(hit.section >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    light(hit);
}

void EmojiGrid::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Gives keyboard users a starting cell, so that Enter works at once; a cell already lit is
    // kept.
    if (m_hovered.section < 0 && !m_sections.isEmpty())
        light({0, 0});
}

void EmojiGrid::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_hovered.section >= 0) {
        Q_EMIT picked(m_sections[m_hovered.section].emoji[m_hovered.index], event->modifiers() & Qt::ShiftModifier);
        return;
    }
    QList<qsizetype> sizes;
    for (const EmojiSection &section : m_sections)
        sizes.append(section.emoji.size());
    // Other keys, and Enter with no cell lit, go to the base class, which lets a parent widget
    // handle them.
    if (!isMove(key)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A move past an end stays here rather than scrolling the view.
    const Hit next = gridStep(sizes, cellsFor(width()).columns, m_hovered, key);
    if (next == m_hovered)
        return;
    light(next);
    // Only key moves emit cellLit, since they can reach a cell that is out of sight, while the
    // pointer is already over the one it lights.
    if (const std::optional<QRect> cell = cellRect(next.section, next.index))
        Q_EMIT cellLit(*cell);
}

void EmojiGrid::leaveEvent(QEvent *)
{
    m_hovered = {};
    update();
}

void EmojiGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // The cell under the pointer at release counts, wherever the press began.
    const Hit hit = hitAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && hit.section >= 0)
        Q_EMIT picked(m_sections[hit.section].emoji[hit.index], event->modifiers() & Qt::ShiftModifier);
}

} // namespace tarvolin
