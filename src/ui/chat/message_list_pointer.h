// MessageListPointer: the pointer and the finger over the message list: which row is active and
// the toolbar over it, the GIF that moves under the pointer, the tip of a reaction chip, the
// cursor's shape, and presses, clicks, long presses and a finger's scrolling, each handed on as
// what was asked for on which part of which message.
#pragma once

#include "api/models/message.h"
#include "ui/chat/list_top.h"
#include "ui/chat/message_tile.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <optional>
#include <utility>

class QMouseEvent;
class QTimer;
class QTouchEvent;
class QWidget;

namespace tarvolin {

class GifImage;
class HoverToolbar;
class MessageListSelection;
class MessageRows;
class ReactionTip;
class Workspace;

class MessageListPointer : public QObject
{
    Q_OBJECT

public:
    MessageListPointer(MessageRows &rows, Workspace &store, MessageListSelection &selection, HoverToolbar *toolbar,
                       QWidget *viewport);

    // Without the right to write, the toolbar offers no "Reply".
    void setCanWrite(bool canWrite) { m_canWrite = canWrite; }
    // The key of the row under the pointer, with the keyboard's focus or whose menu is open.
    const std::optional<QString> &activeKey() const { return m_activeKey; }
    std::optional<ListTop::Part> topHovered() const { return m_topHover; }
    ReactionTip *tip() const;
    // A menu opened from the active row is open (the row stays active) or closed.
    void setMenuHeld(bool held);
    bool isMenuHeld() const { return m_menuHeld; }

    // Follows the pointer at `point` of the viewport; a point off it leaves every row.
    void hover(QPoint point);
    void hoverAtCursor();
    // The rows are all new: none is active.
    void forgetActive() { m_activeKey.reset(); }
    // The list lost the keyboard's focus: the active row goes unless the pointer or a menu holds it.
    void focusLeft();

    void press(QMouseEvent *event);
    void move(QMouseEvent *event);
    void release(QMouseEvent *event);
    bool touched(QTouchEvent *event);

Q_SIGNALS:
    // A click or a tap on a part of a message's tile; `global` is where it happened.
    void activated(const TileTarget &target, const Message &message, QPoint global);
    void topActivated(const ListTop::Part &part);
    void menuAsked(const Message &message, QPoint position, std::optional<QString> link);
    void authorMenuAsked(const Message &message, QPoint position);
    void reactionsAsked(const Message &message, const QString &emoji);
    void sheetAsked(const Message &message);

private:
    // The target with its box moved from the tile of the row at `rowTop` to global coordinates.
    TileTarget inGlobal(TileTarget target, int rowTop) const;
    void hoverTop(QPoint point);
    // Starts the tip of the reaction chip under the pointer, or ends the one of a chip left.
    void followTip(const std::optional<std::pair<qsizetype, int>> &at, const std::optional<TileTarget> &target);
    void followGif(const std::optional<std::pair<qsizetype, int>> &at, const std::optional<TileTarget> &target);
    void placeToolbar(const std::optional<QString> &key);
    // A long press of a finger: the message's sheet, or a reaction's list.
    void longPressed();

    MessageRows &m_rows;
    Workspace &m_store;
    MessageListSelection &m_selection;
    HoverToolbar *m_toolbar;
    QWidget *m_viewport;
    bool m_canWrite = true;

    std::optional<QString> m_activeKey;
    std::optional<QString> m_hoveredLink;
    bool m_menuHeld = false;
    QPointer<GifImage> m_gif;
    QPointer<ReactionTip> m_tip;
    QString m_tipKey;   // the message and reaction of the chip under the pointer
    std::optional<TileTarget> m_pressed;
    std::optional<ListTop::Part> m_topHover;
    std::optional<ListTop::Part> m_topPressed;

    QTimer *m_longPress;
    QPointF m_touchAt;
    QPointF m_touchLast;
    bool m_touchMoved = false;
    bool m_touchFired = false;
};

} // namespace tarvolin
