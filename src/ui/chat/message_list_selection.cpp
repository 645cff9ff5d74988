/*
 * Turns a press and a drag over the message rows into a selection whose ends are a message key and
 * a spot in that message's tile. A press on text only remembers its end; the first drag far enough
 * begins the selection there, and later moves and timer ticks extend it. Both go through moved(),
 * which repaints and signals when the selected text differs from what was last told. Release stops
 * the timer and either keeps the selection or, after a mere click, clears it.
 */
#include "ui/chat/message_list_selection.h"

#include "ui/chat/list_rules.h"
#include "ui/chat/message_rows.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace tarvolin {

namespace {

// How often and how far the list moves while a drag is beyond its edge.
constexpr int kAutoScrollEvery = 30;
constexpr int kAutoScrollMost = 40;

}  // namespace

MessageListSelection::MessageListSelection(MessageRows &rows, QWidget *viewport)
    : QObject(viewport), m_rows(rows), m_viewport(viewport), m_autoScroll(new QTimer(this))
{
    connect(m_autoScroll, &QTimer::timeout, this, &MessageListSelection::autoScroll);
}

void MessageListSelection::press(QPoint point, bool onText)
{
    m_pressAt = point;
    m_pressEnd = onText ? endAt(point) : std::nullopt;
}

std::optional<ListSelection::End> MessageListSelection::endAt(QPoint point) const
{
    // A pointer beyond the viewport counts as standing on its nearest edge: with a height of 600,
    // y -25 becomes 0 and 640 becomes 599. The inner max keeps the bounds in order, as clamp
    // requires, for a viewport without height.
    const int y = std::clamp(point.y(), 0, std::max(0, m_viewport->height() - 1));
    std::optional<ListSelection::End> above;
    for (const MessageListLayout::Placed &placed : m_rows.placedItems()) {
        const MessageTile *tile = placed.item > 0 ? m_rows.tileAt(placed.item - 1) : nullptr;
        if (!tile)
            continue;
        const QString key = list_rules::messageKey(m_rows.messageAt(placed.item - 1));
        // Over the top block or a line above a row: that row's start.
        if (y < placed.y)
            return ListSelection::End{key, TileSpot{}};
        if (y < placed.y + m_rows.itemHeight(placed.item))
            return ListSelection::End{key, tile->spotAt(QPoint(point.x(), y - placed.y)).value_or(TileSpot{})};
        above = ListSelection::End{key, tile->textEnd()};
    }
    // Under the newest row: its end.
    return above;
}

bool MessageListSelection::dragTo(QPoint point)
{
    if (!m_selecting) {
        if (!m_pressEnd || (point - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return false;
        m_selecting = true;
        // The selection starts where the button went down, not where the drag passed the
        // threshold.
        m_selection.begin(*m_pressEnd);
    }
    m_dragAt = point;
    if (const std::optional<ListSelection::End> end = endAt(point))
        m_selection.extend(*end);
    moved();
    const bool beyond = point.y() < 0 || point.y() >= m_viewport->height();
    if (beyond && !m_autoScroll->isActive())
        m_autoScroll->start(kAutoScrollEvery);
    else if (!beyond)
        m_autoScroll->stop();
    return true;
}

void MessageListSelection::autoScroll()
{
    const int y = m_dragAt.y();
    // The distance beyond the edge, signed by direction: with a height of 600, y -12 gives -12 and
    // y 615 gives 16. The limit below makes a pointer 200 pixels out scroll 40 a tick.
    const int past = y < 0 ? y : y - m_viewport->height() + 1;
    if (!m_selecting || past == 0) {
        m_autoScroll->stop();
        return;
    }
    m_rows.scrollRows(std::clamp(past, -kAutoScrollMost, kAutoScrollMost));
    // The rows moved under a pointer that stayed still, so the same point may now fall on another
    // place in the text.
    if (const std::optional<ListSelection::End> end = endAt(m_dragAt))
        m_selection.extend(*end);
    moved();
}

bool MessageListSelection::release()
{
    m_autoScroll->stop();
    m_pressEnd.reset();
    if (std::exchange(m_selecting, false))
        return true;
    clear();
    return false;
}

void MessageListSelection::clear()
{
    m_selection.clear();
    m_viewport->update();
    if (std::exchange(m_text, std::nullopt))
        Q_EMIT changed(std::nullopt);
}

void MessageListSelection::clearIfGone()
{
    if (!m_selection.isEmpty() && !span())
        clear();
}

std::optional<ListSelection::Span> MessageListSelection::span() const
{
    // Ends are held by key and turned into rows at each call, so rows inserted or removed above do
    // not shift the selection.
    return m_selection.spanIn([this](const QString &key) { return m_rows.rowOfKey(key); });
}

void MessageListSelection::moved()
{
    m_viewport->update();
    std::optional<QString> text = textNow();
    if (text == m_text)
        return;
    m_text = std::move(text);
    Q_EMIT changed(m_text);
}

std::optional<QString> MessageListSelection::textNow() const
{
    const std::optional<ListSelection::Span> span = this->span();
    if (!span)
        return std::nullopt;
    QStringList pieces;
    for (qsizetype row = span->firstRow; row <= span->lastRow; ++row) {
        // Rows far from the view have no tile kept: their text is laid out for this alone.
        std::unique_ptr<MessageTile> passing;
        const MessageTile *tile = m_rows.tileAt(row);
        if (!tile) {
            passing = m_rows.passingTile(row);
            tile = passing.get();
        }
        const std::optional<TileRange> range = ListSelection::rangeIn(*span, row, tile->textEnd());
        if (!range)
            continue;
        const QString piece = tile->plainBetween(range->first, range->second);
        if (!piece.isEmpty())
            pieces.append(piece);
    }
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.join(u'\n');
}

} // namespace tarvolin
