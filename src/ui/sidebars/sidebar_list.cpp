/*
 * Paints the rows of a sidebar and turns taps, hovers and drags on them into signals. New rows
 * come in through setRows or setRow, which compare them with those held and repaint in place where
 * they can. A drag starts with a press on a draggable row, runs inside startDrag, and ends in
 * land, which asks the drop rule before it emits dropped. The drag handlers rely on m_dragged,
 * which is filled while the drag runs, and refuse whatever arrives without it. The highlight of
 * the target block is painted over the rows and follows m_dropFade.
 */
#include "ui/sidebars/sidebar_list.h"

#include "design_system/palette.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/picture_cache.h"
#include "ui/common/text_width.h"
#include "ui/sidebars/row_painter.h"
#include "ui/sidebars/sidebar_metrics.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <tuple>

namespace tarvolin {

using namespace sidebar_metrics;
using Kind = SidebarRow::Kind;

namespace {
const QString kPersonMime = QStringLiteral("application/x-tarvolin-voice-person");
}

SidebarList::SidebarList(QWidget *parent) : PaintedRows(parent), m_pictures(PictureCache::of())
{
    // Drag events reach the viewport, as the widget under the pointer, so it has to accept drops
    // as well as the list itself.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    m_dropFade.setDuration(dropMs);
    m_dropFade.setStartValue(0.0);
    m_dropFade.setEndValue(1.0);
    // paintOver reads the fade's current value, so each step of the animation needs a repaint.
    connect(&m_dropFade, &QVariantAnimation::valueChanged, viewport(), [this] { viewport()->update(); });
    // A picture can belong to several rows, so the whole viewport is repainted once one has
    // settled.
    connect(&m_pictures, &PictureCache::settled, viewport(), [this] { viewport()->update(); });
}

namespace {

// Compares what the avatar is painted from. A preview counts only as present or absent.
bool sameLook(const AvatarLook &a, const AvatarLook &b)
{
    return std::tie(a.name, a.picture, a.size, a.status, a.ring, a.roundedSquare)
               == std::tie(b.name, b.picture, b.size, b.status, b.ring, b.roundedSquare)
           && a.preview.has_value() == b.preview.has_value();
}

// Decides whether a row is taken over at all: setRows and setRow drop a row that compares equal,
// without storing it. A field added to SidebarRow that is painted or read from rows() belongs on
// both sides here, in the same order, or its changes won't show.
bool sameRow(const SidebarRow &a, const SidebarRow &b)
{
    return std::tie(a.kind, a.id, a.block, a.look.label, a.look.icon, a.look.selected, a.look.unread, a.look.muted,
                    a.height, a.indent, a.tooltip, a.mentions, a.mentionsLabel, a.draft, a.count, a.countPositive,
                    a.countSmall, a.mark, a.micOff, a.played, a.live, a.beta, a.hasAvatar, a.speaking, a.draggable,
                    a.canManage, a.canInvite, a.hasChat, a.folded, a.labelAction, a.labelActionTip,
                    a.labelActionSelected)
               == std::tie(b.kind, b.id, b.block, b.look.label, b.look.icon, b.look.selected, b.look.unread,
                           b.look.muted, b.height, b.indent, b.tooltip, b.mentions, b.mentionsLabel, b.draft, b.count,
                           b.countPositive, b.countSmall, b.mark, b.micOff, b.played, b.live, b.beta, b.hasAvatar,
                           b.speaking, b.draggable, b.canManage, b.canInvite, b.hasChat, b.folded, b.labelAction,
                           b.labelActionTip, b.labelActionSelected)
           && sameLook(a.avatar, b.avatar);
}

// Tells whether a row can be swapped without a new layout. The height decides where all later rows
// sit, and the block which rows are highlighted together, so a change in either takes the full
// path in setRows.
bool samePlace(const SidebarRow &a, const SidebarRow &b)
{
    return a.kind == b.kind && a.id == b.id && a.block == b.block && a.height == b.height;
}

}  // namespace

void SidebarList::setRows(QList<SidebarRow> rows)
{
    const bool inPlace = rows.size() == m_rows.size()
                         && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(), samePlace);
    if (!inPlace) {
        m_rows = std::move(rows);
        // The grabbed row is held as an index, which could now point at another row, so a press
        // that has not become a drag yet is given up.
        m_grabbed = -1;
        rowsChanged();
        return;
    }
    QList<int> changed;
    for (int row = 0; row < int(rows.size()); ++row) {
        if (!sameRow(rows[row], m_rows[row])) {
            m_rows[row] = std::move(rows[row]);
            changed.append(row);
        }
    }
    rowsUpdatedInPlace(changed);
}

// An index out of range or an equal row is ignored. There is no samePlace check here, so a row
// with another height has to come through setRows instead.
void SidebarList::setRow(int index, SidebarRow row)
{
    if (index < 0 || index >= int(m_rows.size()) || sameRow(row, m_rows[index]))
        return;
    m_rows[index] = std::move(row);
    rowsUpdatedInPlace({index});
}

int SidebarList::find(Kind kind, const QString &id) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].kind == kind && m_rows[i].id == id)
            return int(i);
    }
    return -1;
}

QList<RowAction> SidebarList::actionsOf(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    // Keyboard focus on the current row counts like hovering. tapped and toolTipAt use this same
    // list, so an action that isn't shown can't be hit.
    return hoverActions(m_rows[row], row == hoveredRow() || (row == currentRow() && hasFocus()));
}

void SidebarList::paintRow(QPainter &p, int row, const QRect &rect)
{
    const SidebarRow &shown = m_rows[row];
    // Matched by kind and id rather than by index, since the rows can be replaced while the drag
    // is under way.
    const bool dragged = m_dragged && m_dragged->kind == shown.kind && m_dragged->id == shown.id;
    p.setOpacity(dragged ? draggedOpacity : 1.0);
    row_painter::paint(p, shown, rect, row == hoveredRow(), row == currentRow() && hasFocus(), actionsOf(row),
                       TarvolinTheme::paletteOf(this), m_pictures);
    p.setOpacity(1.0);
}

void SidebarList::paintOver(QPainter &p)
{
    // During the fade-out the opacity is still above 0, so painting goes on until both the block
    // is gone and the fade is at its start.
    if (m_dropBlock.isEmpty() && m_dropFade.currentValue().toReal() <= 0)
        return;
    // The block: the voice channel's row and its people.
    QRect block;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        // Moving the left edge out by the indent lines up the indented people with their channel's
        // row, so the united rectangle has one straight left side.
        if (m_rows[i].block == m_dropBlock && !m_dropBlock.isEmpty())
            block |= row_painter::boxOf(m_rows[i], rowRect(int(i))).adjusted(-m_rows[i].indent, 0, 0, 0);
    }
    if (block.isEmpty())
        return;
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    const qreal shown = m_dropFade.currentValue().toReal();
    QColor fill = palette.accentSoft;
    // The palette colour's own alpha is kept as a factor: an alpha of 0.5 halfway through the fade
    // gives 0.5 * 0.5 * 0.6 = 0.15.
    fill.setAlphaF(fill.alphaF() * shown * 0.6);
    QColor edge = palette.accent;
    edge.setAlphaF(shown);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(edge, tokens::thinLine));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(block).adjusted(0.5, 0.5, -0.5, -0.5), dropRadius, dropRadius);
    p.restore();
}

// The smallest targets come first: a hover action, then the label's icon, then the row itself.
// Each hit returns, so one tap emits at most one signal. A row that is actionable only through its
// label icon does nothing when tapped elsewhere.
void SidebarList::tapped(int row, QPoint point)
{
    const QRect rect = rowRect(row);
    const QList<RowAction> actions = actionsOf(row);
    const QList<QRect> boxes = row_painter::actionRects(m_rows[row], rect, actions);
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        if (boxes[i].contains(point)) {
            Q_EMIT actionChosen(row, actions[i]);
            return;
        }
    }
    if (isLabelAction(row) && row_painter::labelActionRect(m_rows[row], rect).contains(point)) {
        Q_EMIT labelActionChosen(row);
        return;
    }
    if (m_rows[row].isActionable())
        Q_EMIT activated(row);
}

QString SidebarList::toolTipAt(int row, QPoint point) const
{
    const QRect rect = rowRect(row);
    const QList<RowAction> actions = actionsOf(row);
    const QList<QRect> boxes = row_painter::actionRects(m_rows[row], rect, actions);
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        if (boxes[i].contains(point))
            return row_painter::actionTip(actions[i], m_rows[row].kind == Kind::Category);
    }
    if (row_painter::labelActionRect(m_rows[row], rect).contains(point))
        return m_rows[row].labelActionTip;
    return m_rows[row].tooltip;
}

void SidebarList::mousePressEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    // Any other button, or a row that can't be dragged, clears an earlier grab. The base class
    // still gets the press, so a draggable row can be tapped too.
    m_grabbed = event->button() == Qt::LeftButton && row >= 0 && m_rows[row].draggable ? row : -1;
    m_grabPoint = event->position().toPoint();
    PaintedRows::mousePressEvent(event);
}

void SidebarList::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is the sum of both axes: with a start distance of 10, moving 6 across and 4
    // down begins the drag. Smaller moves go on to the base class.
    if (m_grabbed >= 0 && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_grabPoint).manhattanLength() >= QApplication::startDragDistance()) {
        const int row = m_grabbed;
        // Cleared first, because startDrag doesn't return until the drag is over and later moves
        // must not start it again.
        m_grabbed = -1;
        startDrag(row, m_grabPoint);
        return;
    }
    PaintedRows::mouseMoveEvent(event);
}

QPixmap SidebarList::dragCard(const SidebarRow &row) const
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    const QFont font = TarvolinTheme::font(dragCardText);
    const int height = personAvatar + 2 * dragCardPaddingY;
    const QSize size(2 * dragCardPaddingX + personAvatar + dragCardGap + textWidth(font, row.look.label) + 2, height);
    const qreal ratio = devicePixelRatioF();
    // The size is in logical pixels and the pixmap in device pixels: at a ratio of 2, a card of
    // 120 by 40 gets 240 by 80. With the ratio set on the pixmap, the painting below stays in
    // logical pixels.
    QPixmap card(size * ratio);
    card.setDevicePixelRatio(ratio);
    card.fill(Qt::transparent);
    QPainter p(&card);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette.borderStrong, tokens::thinLine));
    p.setBrush(palette.surfaceRaised);
    p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5), dragCardRadius,
                      dragCardRadius);
    Avatar::paint(&p, QPointF(dragCardPaddingX, dragCardPaddingY), row.avatar, palette, m_pictures);
    p.setFont(font);
    p.setPen(palette.text);
    p.drawText(QRect(dragCardPaddingX + personAvatar + dragCardGap, 0, size.width(), height),
               Qt::AlignLeft | Qt::AlignVCenter, row.look.label);
    return card;
}

void SidebarList::startDrag(int row, QPoint grabbed)
{
    // A copy, not an index or a reference: the drag runs its own event loop, in which setRows may
    // replace the rows.
    m_dragged = m_rows[row];
    // From viewport coordinates to the card's: a press at x 60 in a row starting at 0, with an
    // inset of 8 and an indent of 24, gives 28.
    const QPoint hot = grabbed - rowRect(row).topLeft() - QPoint(listInsetX + m_rows[row].indent, 0);
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    // The drop itself works from m_dragged; this format serves to recognise the drag in
    // dragEnterEvent.
    mime->setData(kPersonMime, m_dragged->id.toUtf8());
    drag->setMimeData(mime);
    const QPixmap card = dragCard(*m_dragged);
    drag->setPixmap(card);
    // Anchored where the row was grabbed, kept inside the card.
    drag->setHotSpot(QPoint(std::clamp(hot.x(), 0, int(card.width() / card.devicePixelRatio()) - 1),
                            std::clamp(hot.y(), 0, int(card.height() / card.devicePixelRatio()) - 1)));
    viewport()->update();
    // exec blocks while events are handled, and the list may be deleted meanwhile. Members may be
    // touched afterwards only if the pointer still holds.
    QPointer self(this);
    drag->exec(Qt::MoveAction);
    if (!self)
        return;
    m_dragged.reset();
    setDropBlock({});
    viewport()->update();
}

// Empty when the point is on no row, the row belongs to no block, no drag of this list is under
// way, or the rule is unset or refuses.
QString SidebarList::acceptingBlock(QPoint point) const
{
    const int row = rowAt(point);
    if (row < 0 || !m_dragged || m_rows[row].block.isEmpty())
        return {};
    const QString &block = m_rows[row].block;
    return m_dropRule && m_dropRule(*m_dragged, block) ? block : QString();
}

void SidebarList::setDropBlock(const QString &block)
{
    // dragMoveEvent calls this on every move, so staying over the same block must not restart the
    // fade.
    if (block == m_dropBlock)
        return;
    const bool showing = !block.isEmpty();
    // When hiding, the old block is kept for now, so paintOver still finds its rows while the fade
    // runs backwards.
    if (showing)
        m_dropBlock = block;
    m_dropFade.stop();
    m_dropFade.setDirection(showing ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    m_dropFade.start();
    if (!showing)
        connect(&m_dropFade, &QVariantAnimation::finished, this, [this] { m_dropBlock.clear(); },
                Qt::SingleShotConnection);
    viewport()->update();
}

void SidebarList::dragEnterEvent(QDragEnterEvent *event)
{
    // m_dragged is set only by this list's own drag, so a person dragged from another list is
    // refused although the format matches.
    if (event->mimeData()->hasFormat(kPersonMime) && m_dragged)
        event->acceptProposedAction();
    else
        event->ignore();
}

void SidebarList::dragMoveEvent(QDragMoveEvent *event)
{
    const QString block = acceptingBlock(event->position().toPoint());
    setDropBlock(block);
    if (block.isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void SidebarList::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDropBlock({});
    PaintedRows::dragLeaveEvent(event);
}

void SidebarList::dropEvent(QDropEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    setDropBlock({});
    // m_dragged is still set here, since exec in startDrag hasn't returned. land asks the rule
    // again for the row under the pointer.
    if (row >= 0 && m_dragged && land(*m_dragged, m_rows[row].block))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool SidebarList::drop(int personRow, const QString &channelId)
{
    return personRow >= 0 && personRow < m_rows.size() && m_rows[personRow].draggable
           && land(m_rows[personRow], channelId);
}

// Shared by the mouse drop and drop(). It returns whether the signal was sent and leaves m_rows
// alone; the person's row moves once new rows are set.
bool SidebarList::land(const SidebarRow &person, const QString &channelId)
{
    if (channelId.isEmpty() || !m_dropRule || !m_dropRule(person, channelId))
        return false;
    // A copy: the rows may be replaced by what the drop leads to.
    const SidebarRow taken = person;
    Q_EMIT dropped(taken, channelId);
    return true;
}

PaintedRows::RowAccess SidebarList::accessOf(int index) const
{
    const SidebarRow &row = m_rows[index];
    RowAccess access;
    access.name = row.look.label;
    access.button = row.isActionable() || isLabelAction(index);
    access.selected = row.look.selected;
    if (row.kind == Kind::Category || row.kind == Kind::GameHeader) {
        access.expandable = true;
        access.expanded = !row.folded;
    }
    // One value is read out, the first that applies: mentions, then the count, then a
    // conversation's tooltip. Three mentions without a label of their own read as "3".
    if (row.mentions > 0)
        access.value = row.mentionsLabel.isEmpty() ? QString::number(row.mentions) : row.mentionsLabel;
    else if (!row.count.isEmpty())
        access.value = row.count;
    else if (row.kind == Kind::Conversation && !row.tooltip.isEmpty())
        access.value = row.tooltip;
    if (row.kind == Kind::Person) {
        QStringList marks;
        if (row.micOff)
            marks << L10n::of().microphoneOff();
        if (row.live)
            marks << L10n::of().sharingTheirScreen();
        if (!row.played.isEmpty())
            marks << row.played;
        // For a person the marks replace any value chosen above, even when there are none and the
        // value becomes empty.
        access.value = marks.join(u", ");
    }
    return access;
}

} // namespace tarvolin
