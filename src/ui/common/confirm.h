// Asks before a destructive step: a modal question with "Cancel" and a danger-coloured button.
#pragma once

#include <QString>

#include <QCoroTask>

class QWidget;

namespace tarvolin {

// True only when the confirming button was pressed; Cancel, Esc or a closed window give false.
QCoro::Task<bool> confirm(QWidget *context, QString title, QString body, QString confirmLabel);

} // namespace tarvolin
