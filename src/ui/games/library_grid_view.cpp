/*
 * Shows a long list of specs but makes tile widgets only for rows near the visible part. The
 * height follows from the number of specs, so a scroll area has its full range before the tiles
 * exist. Scrolling, showing and painting schedule a reveal, while a resize moves the tiles already
 * made and reveals at once. A tile once made is kept when it scrolls away.
 */
#include "ui/games/library_grid_view.h"

#include <QAbstractScrollArea>
#include <QResizeEvent>
#include <QScrollBar>

namespace tarvolin {

LibraryGridView::LibraryGridView(QList<LibraryTile::Spec> specs, bool compact, int lines, QWidget *parent)
    : QWidget(parent), m_specs(std::move(specs)), m_compact(compact), m_lines(lines)
{
    m_tiles.resize(m_specs.size());
    // A first layout, so that the row height and the columns are set before any resize.
    m_grid = LibraryGrid::at(std::max(width(), 1), m_compact, m_lines);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int LibraryGridView::heightForWidth(int width) const
{
    return LibraryGrid::at(width, m_compact, m_lines).height(int(m_specs.size()));
}

QSize LibraryGridView::sizeHint() const
{
    const int width = std::max(this->width(), LibraryGrid::kColumnWidth * 3);
    return {width, heightForWidth(width)};
}

QList<LibraryTile *> LibraryGridView::tiles() const
{
    QList<LibraryTile *> made;
    for (const QPointer<LibraryTile> &tile : m_tiles) {
        if (tile)
            made.append(tile);
    }
    return made;
}

QRect LibraryGridView::visibleArea() const
{
    QRect area = rect();
    // Each ancestor up to the window cuts the area down to its own rectangle in this grid's
    // coordinates. A grid scrolled by 1200 px in a viewport 600 px high leaves the rows from 1200
    // to 1799.
    for (const QWidget *above = parentWidget(); above && !area.isEmpty(); above = above->parentWidget()) {
        area &= QRect(mapFrom(above, QPoint(0, 0)), above->size());
        if (above->isWindow())
            break;
    }
    return area;
}

void LibraryGridView::reveal(const QRect &area)
{
    if (area.isEmpty() || m_specs.isEmpty())
        return;
    const qreal rowHeight = m_grid.tileHeight + LibraryGrid::kRowGap;
    const int firstRow = std::max(0, int(area.top() / rowHeight));
    // With rows of 200 px, four columns and an area from 450 to 1049, firstRow is 2 and lastRow 6,
    // one beyond the last row touched, so tiles 8 to 27 are made.
    const int lastRow = int(area.bottom() / rowHeight) + 1;
    const int first = firstRow * m_grid.columns;
    const int last = std::min<int>(int(m_specs.size()), (lastRow + 1) * m_grid.columns);
    for (int i = first; i < last; ++i) {
        if (m_tiles[i])
            continue;
        auto *tile = new LibraryTile(m_specs[i], this);
        tile->setGeometry(m_grid.tile(i).toRect());
        // A child added to a parent that is already visible stays hidden until it is shown.
        tile->show();
        m_tiles[i] = tile;
    }
}

void LibraryGridView::resizeEvent(QResizeEvent *event)
{
    // Another width can change the number of columns, so every tile made gets a new place, and
    // reveal() needs the new grid.
    m_grid = LibraryGrid::at(event->size().width(), m_compact, m_lines);
    for (int i = 0; i < m_tiles.size(); ++i) {
        if (m_tiles[i])
            m_tiles[i]->setGeometry(m_grid.tile(i).toRect());
    }
    reveal(visibleArea());
    QWidget::resizeEvent(event);
}

void LibraryGridView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the nearest scroll area is followed, and only once. If none is found the flag stays
    // false and the next show looks again.
    if (!m_followed) {
        for (QWidget *above = parentWidget(); above; above = above->parentWidget()) {
            if (auto *scroll = qobject_cast<QAbstractScrollArea *>(above)) {
                connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { m_revealLater.schedule(); });
                m_followed = true;
                break;
            }
        }
    }
    m_revealLater.schedule();
}

void LibraryGridView::paintEvent(QPaintEvent *event)
{
    // A row scrolled into view is exposed before its tiles exist: make them right after.
    const qreal rowHeight = m_grid.tileHeight + LibraryGrid::kRowGap;
    // Reaches to the first tile of the row after the painted one: a bottom of 1049 with rows of
    // 200 px and four columns gives 24. reveal() makes that row too; otherwise each paint would
    // schedule another call.
    const int last = std::min<int>(int(m_specs.size()) - 1, int(event->rect().bottom() / rowHeight + 1) * m_grid.columns);
    const int first = std::max(0, int(event->rect().top() / rowHeight) * m_grid.columns);
    for (int i = first; i <= last; ++i) {
        if (!m_tiles[i]) {
            m_revealLater.schedule();
            return;
        }
    }
}

} // namespace tarvolin
