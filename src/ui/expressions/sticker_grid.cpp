/*
 * Paints all stickers in one widget, without a child widget for each. cellSize() derives the cell
 * from the width, cellRect() places it by index, and painting, hovering and clicking all go
 * through that rectangle, so what is drawn and what is hit agree. The height follows from the same
 * cell size, which lets a scroll area give the grid its full length.
 */
#include "ui/expressions/sticker_grid.h"

#include "design_system/theme.h"
#include "ui/common/picture_cache.h"
#include "ui/expressions/expressions_metrics.h"
#include "ui/expressions/grid_policy.h"
#include "ui/expressions/group_head.h"
#include "ui/expressions/sticker_image.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace tarvolin {

using namespace expressions_metrics;

StickerGrid::StickerGrid(QString title, QList<ServerSticker> stickers, QWidget *parent)
    : QWidget(parent), m_title(std::move(title)), m_stickers(std::move(stickers))
{
    setObjectName(QStringLiteral("stickerGrid"));
    setMouseTracking(true);
    setSizePolicy(heightForWidthPolicy());
    // A picture that was not ready at the last paint gets its chance when the cache reports that
    // one has settled.
    connect(&PictureCache::of(), &PictureCache::settled, this, [this] { update(); });
}

QSizeF StickerGrid::cellSize(int width) const
{
    // At 420 wide: 420 - 16 - 24 = 380, so each cell is 95 wide and 95 / 0.8 = 118.75 high.
    const qreal cellWidth = qreal(width - 2 * gridX - (stickerColumns - 1) * stickerGap) / stickerColumns;
    return {cellWidth, cellWidth / stickerCellShare};
}

QRect StickerGrid::cellRect(int index) const
{
    const QSizeF cell = cellSize(width());
    const int row = index / stickerColumns;
    const int column = index % stickerColumns;
    // Kept in fractions until the end, so rounding errors do not add up across columns and rows.
    // At 420 wide, index 5 is row 1, column 1, and starts at x 111, y 156.75 before rounding.
    return QRectF(QPointF(gridX + column * (cell.width() + stickerGap), groupHead + row * (cell.height() + stickerGap)),
                  cell)
        .toRect();
}

int StickerGrid::heightForWidth(int width) const
{
    // Rounds up to whole rows: five stickers give (5 + 3) / 4 = 2. At 420 wide the height is then
    // 30 + 246 + 8 = 284; with no stickers it is 38.
    const int rows = int((m_stickers.size() + stickerColumns - 1) / stickerColumns);
    const qreal cellHeight = cellSize(width).height();
    return groupHead + int(std::ceil(rows * cellHeight + std::max(0, rows - 1) * stickerGap)) + listEnd;
}

QSize StickerGrid::sizeHint() const
{
    return {panelWidth, heightForWidth(panelWidth)};
}

int StickerGrid::indexAt(QPoint point) const
{
    for (int i = 0; i < m_stickers.size(); ++i)
        if (cellRect(i).contains(point))
            return i;
    // Gaps, margins and the space after the last sticker belong to no cell.
    return -1;
}

void StickerGrid::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The part in view serves twice: cells outside it are skipped, and its top edge is where the
    // header is pinned.
    const QRect visible = visibleRegion().boundingRect();
    const QFont nameFont = TarvolinTheme::font(caption.withWeight(tokens::regular));
    const int nameHeight = QFontMetrics(nameFont).height();
    for (int i = 0; i < m_stickers.size(); ++i) {
        const QRect cell = cellRect(i);
        if (!cell.intersects(visible))
            continue;
        if (i == m_hovered) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette.hover);
            painter.drawRoundedRect(cell, stickerRadius, stickerRadius);
        }
        // The picture is a square that leaves room for the name: its side is the cell's width
        // unless the height left above the name is smaller.
        const int side = std::min(cell.width(), cell.height() - nameHeight - stickerNameGap);
        const QRectF picture(cell.center().x() - side / 2.0, cell.top(), side, side);
        paintStickerPicture(&painter, picture, m_stickers[i].url, this);
        painter.setFont(nameFont);
        painter.setPen(palette.textSecondary);
        const QRect name(cell.left(), int(picture.bottom()) + stickerNameGap, cell.width(), nameHeight);
        painter.drawText(name, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(m_stickers[i].name, Qt::ElideRight, name.width()));
    }
    // Painted last, so it covers the cells that have scrolled beneath it.
    paintGroupHead(painter, visible.top(), width(), m_title, this);
}

void StickerGrid::mouseMoveEvent(QMouseEvent *event)
{
    const int hovered = indexAt(event->position().toPoint());
    // Repaints only when the pointer enters another cell or leaves one, not on every move.
    if (hovered != m_hovered) {
        m_hovered = hovered;
        setCursor(hovered >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void StickerGrid::leaveEvent(QEvent *)
{
    m_hovered = -1;
    update();
}

void StickerGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const int index = indexAt(event->position().toPoint());
    // The cell under the release counts, wherever the press began; -1 means there was none.
    if (event->button() == Qt::LeftButton && index >= 0)
        Q_EMIT picked(m_stickers[index], event->modifiers() & Qt::ShiftModifier);
}

} // namespace tarvolin
