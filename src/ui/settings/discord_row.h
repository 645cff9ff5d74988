// DiscordRow: the profile page's row that links the account's Discord sign-in through the
// browser, polling every 2 seconds until the link is made or cancelled, or unlinks it.
#pragma once

#include "api/task_scope.h"
#include "ui/settings/account_hooks.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QPushButton;

namespace tarvolin {

class SettingRow;
class Workspace;

class DiscordRow : public QWidget
{
    Q_OBJECT

public:
    DiscordRow(Workspace &workspace, AccountHooks hooks, QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }
    bool isPending() const { return m_pending.has_value(); }
    SettingRow *row() const { return m_row; }
    QPushButton *button() const { return m_button; }

    QCoro::Task<> link();
    QCoro::Task<> unlink();
    void cancel();

private:
    void refresh();

    Workspace &m_ws;
    AccountHooks m_hooks;
    std::optional<QString> m_pending;   // the state of the link attempt waiting for the browser
    bool m_busy = false;
    SettingRow *m_row;
    QPushButton *m_button;
    TaskScope m_tasks;
};

} // namespace tarvolin
