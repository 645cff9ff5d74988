/*
 * Lets the user choose a file in a dialog and reads it under a size limit. pickImage() keeps only
 * the bytes from pickImageFile(), which awaits pickFilePath() and passes the path to
 * readPickedImage(). An empty result from one step ends the steps after it.
 */
#include "ui/common/pick_image.h"

#include "l10n/l10n.h"
#include "ui/common/dialog_result.h"
#include "ui/common/toast.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace tarvolin {

namespace {

void tooLarge(QWidget *context)
{
    toast(context, L10n::of().aPicturePNGJPEGGIF());
}

} // namespace

QCoro::Task<std::optional<QByteArray>> pickImage(QWidget *context)
{
    std::optional<PickedImage> picked = co_await pickImageFile(context);
    if (!picked)
        co_return std::nullopt;
    co_return std::move(picked->bytes);
}

QCoro::Task<std::optional<QString>> pickFilePath(QWidget *context, QString title, QString filter)
{
    if (!context)
        co_return std::nullopt;
    QPointer<QWidget> self(context);
    // The dialog belongs to the window and can be destroyed with it during the wait; the guarded
    // pointer then turns null.
    QPointer<QFileDialog> dialog = new QFileDialog(context->window(), title, QString(), filter);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->open();
    const int result = co_await dialogResult(dialog);
    // The selection is read before the dialog is handed over for deletion, and a dialog already
    // gone counts as nothing chosen.
    const QStringList files = dialog ? dialog->selectedFiles() : QStringList();
    if (dialog)
        dialog->deleteLater();
    if (!self || result != QDialog::Accepted || files.isEmpty() || files.first().isEmpty())
        co_return std::nullopt;
    co_return files.first();
}

QCoro::Task<std::optional<PickedImage>> pickImageFile(QWidget *context)
{
    QPointer<QWidget> self(context);
    const L10n &l10n = L10n::of();
    const std::optional<QString> path =
        co_await pickFilePath(context, l10n.chooseAPicture(), l10n.pictures() + QStringLiteral(" (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"));
    // The context is checked again after the wait, because reading the file may show a toast on
    // it.
    if (!self || !path)
        co_return std::nullopt;
    std::optional<QByteArray> bytes = readPickedImage(self, *path);
    if (!bytes)
        co_return std::nullopt;
    co_return PickedImage{std::move(*bytes), QFileInfo(*path).fileName()};
}

std::optional<QByteArray> readPickedImage(QWidget *context, const QString &path)
{
    // A length that cannot be read counts as 0: the read below then decides.
    if (QFileInfo(path).size() > kImageLimitBytes) {
        tooLarge(context);
        return std::nullopt;
    }
    QFile file(path);
    // A file that cannot be opened gives an empty result without a toast, unlike one that is too
    // large.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file may have grown since its length was read.
    QByteArray bytes = file.read(kImageLimitBytes + 1);
    // One byte more than the limit was asked for, which tells a full file from an oversized one:
    // 8,388,608 bytes pass, while 8,388,609 are refused without reading the rest.
    if (bytes.size() > kImageLimitBytes) {
        tooLarge(context);
        return std::nullopt;
    }
    return bytes;
}

} // namespace tarvolin
