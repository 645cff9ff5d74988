// Finds the dialog on screen, wherever it stands: dialogs open inside the main window, not as
// windows of their own.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QString>

namespace tarvolin {

// The visible dialog titled `title` (any, when `title` is empty); none when there is none.
inline QDialog *shownDialog(const QString &title = {})
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog->isVisible() && (title.isEmpty() || dialog->windowTitle() == title))
            return dialog;
    }
    return nullptr;
}

} // namespace tarvolin
