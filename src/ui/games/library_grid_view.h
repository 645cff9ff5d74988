// LibraryGridView: a grid of library tiles laid out by LibraryGrid, as tall as all its rows; a
// tile is made only once its row comes into view (or the row after it), so a library of
// thousands opens as fast as one of a few.
#pragma once

#include "ui/common/coalesced_call.h"
#include "ui/games/library_list.h"
#include "ui/games/library_tile.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace tarvolin {

class LibraryGridView : public QWidget
{
    Q_OBJECT

public:
    LibraryGridView(QList<LibraryTile::Spec> specs, bool compact, int lines, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    qsizetype count() const { return m_specs.size(); }
    const LibraryGrid &grid() const { return m_grid; }
    // The tiles made so far.
    QList<LibraryTile *> tiles() const;
    // Makes the tiles of the rows that `area` (in the grid's coordinates) touches, and one more row.
    void reveal(const QRect &area);
    // The part of the grid that its ancestors do not clip away.
    QRect visibleArea() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QList<LibraryTile::Spec> m_specs;
    QList<QPointer<LibraryTile>> m_tiles;   // by index; null until made
    bool m_compact;
    int m_lines;
    LibraryGrid m_grid;
    CoalescedCall m_revealLater{this, [this] { reveal(visibleArea()); }};
    bool m_followed = false;   // listens to the scrolling of the area it stands in
};

} // namespace tarvolin
