// The own card's presence controls: the status row whose menu switches between online, idle,
// do not disturb and invisible, the hint while invisible, and the status-line row that opens the
// status line dialog.
#pragma once

#include "api/models/wire_enums.h"

#include <QFrame>
#include <QList>

#include <functional>

class QVBoxLayout;
class QWidget;

namespace tarvolin {

class Workspace;

// Adds the three controls to `column`, as children of `parent`.
void addStatusControls(Workspace &workspace, QVBoxLayout *column, QWidget *parent);

// The statuses the menu offers, in its order.
const QList<PresenceStatus> &offeredStatuses();

// StatusMenu: the popup of the status row, one item per offered status, the current one checked.
class StatusMenu : public QFrame
{
    Q_OBJECT

public:
    StatusMenu(PresenceStatus current, std::function<void(PresenceStatus)> onPick, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tarvolin
