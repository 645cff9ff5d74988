// Opening the quick switcher over the window of `context`: a fresh one each time.
#pragma once

#include <QCoroTask>

#include <functional>

class QWidget;

namespace tarvolin {

class Workspace;

// Completes when the switcher has closed; `followUp` runs only after it went somewhere.
QCoro::Task<> openSwitcher(QWidget *context, Workspace &workspace, std::function<void()> followUp);

} // namespace tarvolin
