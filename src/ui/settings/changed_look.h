// Marks a text field whose value differs from what is stored: its resting border turns into a
// 1-pixel line in the accent colour; focused, it keeps the focus border.
#pragma once

class QLineEdit;

namespace tarvolin {

void changedLook(QLineEdit *field, bool changed);

} // namespace tarvolin
