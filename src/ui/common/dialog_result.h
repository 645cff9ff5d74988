// Waits for a dialog that was opened without blocking (QDialog::open) to close.
#pragma once

#include <QCoroTask>

class QDialog;

namespace tarvolin {

// The dialog's result code; QDialog::Rejected when the dialog is destroyed before it closes (its
// window went away).
QCoro::Task<int> dialogResult(QDialog *dialog);

} // namespace tarvolin
