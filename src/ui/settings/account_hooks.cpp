/*
 * Supplies the default actions behind AccountHooks: fillGaps() puts the picture picker and the
 * save dialog where the caller set none. The save path asks for a file, writes it through
 * writeWhole() and returns the path only after the write succeeded. A failed write travels to the
 * awaiting caller as a Worded exception, while a cancelled dialog gives an empty result.
 */
#include "ui/settings/account_hooks.h"

#include "l10n/l10n.h"
#include "ui/actions/person_actions.h"
#include "ui/common/dialog_result.h"
#include "ui/pictures/fit_dialog.h"
#include "ui/settings/worded.h"

#include <QFileDialog>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

namespace tarvolin {

namespace {

// Asks where to save, then writes through a temporary file that replaces the target only once
// it is complete, so a failed write leaves nothing behind.
QCoro::Task<std::optional<QString>> saveThroughDialog(QWidget *context, QString title,
                                                      QString suggestedName, QByteArray bytes)
{
    if (!context)
        co_return std::nullopt;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Deleted along with its parent window if that closes first; the QPointer then turns null and
    // no file is chosen.
    QPointer<QFileDialog> dialog = new QFileDialog(context->window(), title,
                                                   folder + u'/' + suggestedName);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->open();
    const int result = co_await dialogResult(dialog);
    const QStringList files = dialog ? dialog->selectedFiles() : QStringList();
    if (dialog)
        dialog->deleteLater();
    if (result != QDialog::Accepted || files.isEmpty() || files.first().isEmpty())
        co_return std::nullopt;
    writeWhole(files.first(), bytes);
    co_return files.first();
}

} // namespace

void writeWhole(const QString &path, const QByteArray &bytes)
{
    // Open, full length and commit must all succeed, or the user's worded message is thrown.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Worded(L10n::of().theFileCouldNotBe());
}

void AccountHooks::fillGaps()
{
    // Hooks that are already set stay, so calling this again changes nothing.
    if (!pick)
        pick = pickFitted;
    if (!saveFile)
        saveFile = saveThroughDialog;
}

bool AccountHooks::offersProfileEditor() const
{
    // A missing `people` counts as no editor.
    return people && people->canEditProfile();
}

} // namespace tarvolin
