// The message list's text selection: a press over message text and a drag select across rows,
// scrolling while the pointer is beyond the top or bottom; a click clears it.
#include "ui/chat/message_list_view.h"

#include "state/messages.h"
#include "state/workspace.h"
#include "ui/chat/list_rules.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>

namespace {

// How often and how far the list moves while a drag is beyond its edge.
constexpr int kAutoScrollEvery = 30;
constexpr int kAutoScrollMost = 40;

}  // namespace

qsizetype MessageListView::rowOfKey(const QString &key) const
{
    const QList<Message> &list = messages();
    const qsizetype byId = m_store.messages().rowOf(m_channelId, key);
    if (byId >= 0 && list_rules::messageKey(list[byId]) == key)
        return byId;
    const auto found = std::find_if(list.begin(), list.end(), [&key](const Message &message) {
        return list_rules::messageKey(message) == key;
    });
    return found == list.end() ? -1 : qsizetype(found - list.begin());
}

std::optional<ListSelection::End> MessageListView::selectionEndAt(QPoint point) const
{
    place();
    const int y = std::clamp(point.y(), 0, std::max(0, viewport()->height() - 1));
    std::optional<ListSelection::End> above;
    for (const Placed &placed : m_placed) {
        if (placed.item == 0 || !m_rows[placed.item - 1].tile)
            continue;
        const qsizetype row = placed.item - 1;
        const MessageTile &tile = *m_rows[row].tile;
        const QString key = list_rules::messageKey(messages()[row]);
        // Over the top block or a line above a row: that row's start.
        if (y < placed.y)
            return ListSelection::End{key, TileSpot{}};
        if (y < placed.y + m_rows[row].height)
            return ListSelection::End{
                key, tile.spotAt(QPoint(point.x(), y - placed.y)).value_or(TileSpot{})};
        above = ListSelection::End{key, tile.textEnd()};
    }
    // Under the newest row: its end.
    return above;
}

bool MessageListView::dragSelectionTo(QPoint point)
{
    if (!m_selecting) {
        if (!m_pressEnd
            || (point - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return false;
        // A drag is no click.
        m_selecting = true;
        m_pressed.reset();
        m_selection.begin(*m_pressEnd);
    }
    m_dragAt = point;
    if (const std::optional<ListSelection::End> end = selectionEndAt(point))
        m_selection.extend(*end);
    selectionMoved();
    const bool beyond = point.y() < 0 || point.y() >= viewport()->height();
    if (beyond && !m_autoScroll->isActive())
        m_autoScroll->start(kAutoScrollEvery);
    else if (!beyond)
        m_autoScroll->stop();
    return true;
}

void MessageListView::autoScroll()
{
    const int y = m_dragAt.y();
    const int past = y < 0 ? y : y - viewport()->height() + 1;
    if (!m_selecting || past == 0) {
        m_autoScroll->stop();
        return;
    }
    scrollByPixels(std::clamp(past, -kAutoScrollMost, kAutoScrollMost));
    if (const std::optional<ListSelection::End> end = selectionEndAt(m_dragAt))
        m_selection.extend(*end);
    selectionMoved();
}

bool MessageListView::endSelectionDrag()
{
    m_autoScroll->stop();
    m_pressEnd.reset();
    if (std::exchange(m_selecting, false))
        return true;
    clearSelection();
    return false;
}

void MessageListView::clearSelection()
{
    m_selection.clear();
    viewport()->update();
    if (std::exchange(m_selectedText, std::nullopt))
        Q_EMIT selectionChanged(std::nullopt);
}

void MessageListView::dropSelectionIfGone()
{
    // A row of an end has left the list: nothing sensible remains selected.
    if (!m_selection.isEmpty()
        && !m_selection.spanIn([this](const QString &key) { return rowOfKey(key); }))
        clearSelection();
}

void MessageListView::selectionMoved()
{
    viewport()->update();
    std::optional<QString> text = selectedText();
    if (text == m_selectedText)
        return;
    m_selectedText = std::move(text);
    Q_EMIT selectionChanged(m_selectedText);
}

std::optional<QString> MessageListView::selectedText() const
{
    const std::optional<ListSelection::Span> span =
        m_selection.spanIn([this](const QString &key) { return rowOfKey(key); });
    if (!span)
        return std::nullopt;
    QStringList pieces;
    const int width = viewport()->width();
    for (qsizetype row = span->firstRow; row <= span->lastRow; ++row) {
        // Rows far from the view have no tile kept: their text is laid out for this alone.
        std::unique_ptr<MessageTile> passing;
        const MessageTile *tile = m_rows[row].tile.get();
        if (!tile) {
            passing = std::make_unique<MessageTile>(messages()[row], factsOf(row), look());
            passing->layOut(width);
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

std::optional<QPoint> MessageListView::textPointOf(const QString &messageId, TileSpot spot) const
{
    place();
    for (const Placed &placed : m_placed) {
        if (placed.item == 0 || messages()[placed.item - 1].id != messageId
            || !m_rows[placed.item - 1].tile)
            continue;
        const std::optional<QPoint> at = m_rows[placed.item - 1].tile->pointOf(spot);
        return at ? std::optional(*at + QPoint(0, placed.y)) : std::nullopt;
    }
    return std::nullopt;
}
