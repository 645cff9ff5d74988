#include "ui/settings/account_hooks.h"

#include "ui/common/dialog_result.h"
#include "l10n/l10n.h"
#include "ui/common/pick_image.h"
#include "ui/settings/worded.h"

#include <QFileDialog>
#include <QImage>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>


namespace {

// The picked picture with the largest centred square as its crop.
QCoro::Task<std::optional<Fitted>> pickSquare(QWidget *context, FitKind)
{
    const std::optional<QByteArray> bytes = co_await pickImage(context);
    if (!bytes)
        co_return std::nullopt;
    QImage image = QImage::fromData(*bytes);
    if (image.isNull())
        co_return std::nullopt;
    const qint64 side = qMin(image.width(), image.height());
    co_return Fitted{*bytes, Crop{(image.width() - side) / 2, (image.height() - side) / 2, side},
                     std::move(image)};
}

// Asks where to save, then writes through a temporary file that replaces the target only once
// it is complete, so a failed write leaves nothing behind.
QCoro::Task<std::optional<QString>> saveThroughDialog(QWidget *context, QString title,
                                                      QString suggestedName, QByteArray bytes)
{
    if (!context)
        co_return std::nullopt;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Worded(L10n::of().pick(u"The file could not be saved.", u"Не удалось сохранить файл."));
}

void AccountHooks::fillGaps()
{
    if (!pick)
        pick = pickSquare;
    if (!saveFile)
        saveFile = saveThroughDialog;
    if (!openProfileEditor)
        openProfileEditor = [](QWidget *) {};
}
