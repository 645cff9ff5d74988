// DialogFrame: the frame a dialog's form is built in, inside the modal layer's panel (which paints
// the surface, border and shadow): the padding, the title as the window's title and as the heading
// at the top of the column, and the gap between the parts below it.
#pragma once

class QDialog;
class QLabel;
class QString;
class QVBoxLayout;

namespace tarvolin {

struct DialogFrame
{
    // The usual padding and gap of a dialog's form.
    static constexpr int usualPadding = 24;
    static constexpr int usualGap = 12;

    // Gives `dialog` its title and a column holding the heading; the parts go below it.
    DialogFrame(QDialog *dialog, const QString &title, int gap = usualGap, int padding = usualPadding);

    QVBoxLayout *column;
    QLabel *heading;
};

} // namespace tarvolin
