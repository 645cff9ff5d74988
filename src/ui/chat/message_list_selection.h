// MessageListSelection: selecting message text in the list with a press and a drag across rows,
// scrolling while the pointer is beyond the list's top or bottom, and the plain text selected.
#pragma once

#include "ui/chat/list_selection.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <optional>

class QTimer;
class QWidget;

namespace tarvolin {

class MessageRows;

class MessageListSelection : public QObject
{
    Q_OBJECT

public:
    // `viewport`: the list's viewport, repainted as the selection moves.
    MessageListSelection(MessageRows &rows, QWidget *viewport);

    // A left press at `point`; a drag selects only from a press on text.
    void press(QPoint point, bool onText);
    // Starts the selection once a press on text has moved far enough; true while selecting.
    bool dragTo(QPoint point);
    // Ends a press: true when it selected, so it is no click; a click clears the selection.
    bool release();
    bool isSelecting() const { return m_selecting; }

    // Lets go of the selection.
    void clear();
    // A row of an end has left the list: nothing sensible remains selected.
    void clearIfGone();
    // Where the selection stands in the rows now; none when nothing is selected.
    std::optional<ListSelection::Span> span() const;
    // The plain text selected across the rows, as last told; none when nothing is.
    const std::optional<QString> &text() const { return m_text; }
    // The same, read from the rows as they stand.
    std::optional<QString> textNow() const;

Q_SIGNALS:
    void changed(const std::optional<QString> &text);

private:
    std::optional<ListSelection::End> endAt(QPoint point) const;
    void moved();
    void autoScroll();

    MessageRows &m_rows;
    QWidget *m_viewport;
    ListSelection m_selection;
    std::optional<QString> m_text;
    std::optional<ListSelection::End> m_pressEnd;   // a press on text, before it moves
    QPoint m_pressAt;
    QPoint m_dragAt;
    bool m_selecting = false;
    QTimer *m_autoScroll;
};

} // namespace tarvolin
