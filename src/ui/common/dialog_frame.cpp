/*
 * Installs a column as the dialog's layout with the heading as its first item. The dialog owns
 * both, so the frame object may be a temporary from which the caller keeps only `column`.
 */
#include "ui/common/dialog_frame.h"

#include "design_system/looks.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace tarvolin {

DialogFrame::DialogFrame(QDialog *dialog, const QString &title, int gap, int padding)
    : column(new QVBoxLayout(dialog)), heading(new QLabel(title, dialog))
{
    dialog->setWindowTitle(title);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(gap);
    heading->setTextFormat(Qt::PlainText);
    setLook(heading, looks::dialogTitle);
    column->addWidget(heading);
}

} // namespace tarvolin
