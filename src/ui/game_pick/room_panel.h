// The room panel: where a voice room's game pick and team search panel open. On windows from
// 600 px it floats 400 px wide under the button that opened it, over a transparent barrier that
// closes it when pressed; narrower, it is a bottom sheet. While one is open, `gamePickOpen` names
// its room, so the shell offers no pick for a room whose panel is open.
#pragma once

#include "ui/common/panel_barrier.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tarvolin {

// The id of the room whose room panel or games menu is open.
class RoomPanelHolder : public QObject
{
    Q_OBJECT

public:
    const std::optional<QString> &roomId() const { return m_roomId; }
    bool holds(const QString &roomId) const { return m_roomId == roomId; }
    void hold(const QString &roomId);
    // Lets go, unless another room's panel took the holder meanwhile.
    void release(const QString &roomId);

Q_SIGNALS:
    void changed();

private:
    std::optional<QString> m_roomId;
};

RoomPanelHolder &gamePickOpen();

// Where the panel stands over a window of `window` size for the rectangle of the view that asked
// (the whole window without one), at its content's height.
QRect roomPanelRect(QRect anchor, QSize window, int contentHeight);

// Makes the panel's content, given the action that closes the panel.
using RoomPanelContent = std::function<QWidget *(std::function<void()> close)>;

// The floating form of the panel, over the window.
class RoomPanelLayer : public PanelBarrier
{
    Q_OBJECT

public:
    RoomPanelLayer(QWidget *window, QRect anchor, const RoomPanelContent &make);

protected:
    void arrange() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect m_anchor;
    QWidget *m_content = nullptr;
};

// Shows the panel for the room and completes once it has closed.
QCoro::Task<> openRoomPanel(QWidget *context, QString roomId, RoomPanelContent make);

} // namespace tarvolin
