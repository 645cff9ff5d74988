// DataDownload: the "Download" button of the data row: fetches the account's data and offers to
// save it as a file where the user chooses.
#pragma once

#include "api/task_scope.h"
#include "ui/settings/account_hooks.h"

#include <QPushButton>

#include <QCoroTask>

namespace tarvolin {

class Workspace;

class DataDownload : public QPushButton
{
    Q_OBJECT

public:
    DataDownload(Workspace &workspace, AccountHooks hooks, QWidget *parent = nullptr);

    QCoro::Task<> run();

private:
    Workspace &m_ws;
    AccountHooks m_hooks;
    TaskScope m_tasks;
};

} // namespace tarvolin
