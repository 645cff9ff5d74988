// The birth-date field's input rule, which writes digits as DD.MM.YYYY, and the reading of what
// it wrote.
#pragma once

#include "ui/sign_in/text_edit.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tarvolin {

struct DateMask
{
    // Keeps at most 8 digits, puts a "." after the 2nd and the 4th when more follow, and the
    // caret at the end. Deleting a trailing dot takes the digit before it along.
    static TextEdit apply(const QString &previous, const TextEdit &edit);
};

// The date in "D.M.YYYY" (one or two digits for day and month); none for anything else and for a
// date that does not exist (31.02.2000 does not roll over into March).
std::optional<QDate> parseDate(const QString &text);

} // namespace tarvolin
