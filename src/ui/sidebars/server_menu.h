// ServerMenu: the server's name in the sidebar header, a button that opens the server menu under
// itself (invite, notifications, hiding muted channels, creating channels, settings, report and
// leave, as my rights and the server allow, each only while its screen is there) and runs the
// chosen entry.
#pragma once

#include "api/task_scope.h"
#include "ui/sidebars/sidebar_menus.h"
#include "ui/sidebars/sidebar_actions.h"

#include <QAbstractButton>

#include <QCoroTask>

namespace tarvolin {

class Workspace;

class ServerMenu : public QAbstractButton
{
    Q_OBJECT

public:
    // `onCover`: drawn in white over the cover picture.
    ServerMenu(Workspace &store, SidebarActions actions, QString guildId, bool onCover,
               QWidget *parent = nullptr);

    // The menu's entries now, as groups of actions.
    QList<ActionGroup> groups();
    // Runs one entry, as choosing it does.
    QCoro::Task<> run(ServerAct act);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> open();
    QCoro::Task<> leave();

    Workspace &m_store;
    SidebarActions m_actions;
    const QString m_guildId;
    const bool m_onCover;
    TaskScope m_tasks;
};

} // namespace tarvolin
