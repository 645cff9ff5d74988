// One dialog of a kind at a time: asking again while it is open (a key held down, a second click
// before the first dialog took the focus) does nothing.
#pragma once

#include "api/task_scope.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace tarvolin {

class OneOpen
{
public:
    // Starts `open` unless the task it started last is still running.
    void run(const std::function<QCoro::Task<>()> &open, QString what);
    bool isOpen() const { return *m_open; }

private:
    // Shared with the running task, which may outlive the owner.
    std::shared_ptr<bool> m_open = std::make_shared<bool>(false);
    TaskScope m_tasks;
};

} // namespace tarvolin
