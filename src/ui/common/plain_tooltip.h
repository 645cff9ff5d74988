// Tooltips take any text that looks like markup as rich text (and would load its images);
// text from outside goes through here so that it always shows as the characters it holds.
#pragma once

#include <QString>

namespace tarvolin {

// `text` as a tooltip shows it literally: unchanged when Qt would show it as plain text anyway,
// else escaped into rich text of the same characters.
QString plainToolTip(const QString &text);

} // namespace tarvolin
