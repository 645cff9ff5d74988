// The composer's file intake: picked, dropped and pasted files, and the question when files
// stay behind in a channel the user leaves.
#include "ui/composer/composer.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "ui/common/dialog_frame.h"
#include "ui/common/dialog_result.h"
#include "ui/common/modal_layer.h"
#include "ui/composer/attachments.h"

#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

// Without a place the files go to the open channel. Callers that fixed the channel earlier pass
// it, so a switch in the meantime does not redirect the files. The number already queued goes to
// readFiles() along with the paths.
void Composer::addFiles(const QStringList &paths, std::optional<QString> place)
{
    const QString channelId = place.value_or(m_model->channelId().value_or(QString()));
    FileIntake intake = readFiles(paths, int(m_model->uploads().size()));
    m_model->addUploads(std::move(intake.uploads), channelId, std::move(intake.tooBig), intake.more);
}

void Composer::pick()
{
    m_tasks.start([&] { return pickFiles(); }, QStringLiteral("composer: pick files"));
}

QCoro::Task<> Composer::pickFiles()
{
    QPointer self(this);
    // Read before the wait, because another channel may be open by the time the dialog closes.
    const QString place = m_model->channelId().value_or(QString());
    QPointer<QFileDialog> dialog = new QFileDialog(window());
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->open();
    const int result = co_await dialogResult(dialog);
    // The dialog belongs to the window and may be destroyed during the wait, so its pointer is
    // tested again. Cancelling gives an empty list.
    const QStringList paths = dialog && result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    if (dialog)
        dialog->deleteLater();
    // The composer itself may be gone after the wait; no member may be touched before this test.
    if (!self)
        co_return;
    addFiles(paths, place);
}

void Composer::paste()
{
    const QString place = m_model->channelId().value_or(QString());
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    if (!clip)
        return;
    QByteArray bytes;
    // Encoded data is preferred to the decoded image below, as it is passed on without encoding it
    // again. The first type present wins, PNG before JPEG.
    for (const char *type : {"image/png", "image/jpeg", "image/gif", "image/webp"}) {
        if (clip->hasFormat(QLatin1String(type))) {
            bytes = clip->data(QLatin1String(type));
            break;
        }
    }
    if (bytes.isEmpty() && clip->hasImage()) {
        // The platform decoded it already; it is checked against the same bounds.
        const QImage image = qvariant_cast<QImage>(clip->imageData());
        // A picture over the limit on either side leaves the bytes empty, and the paste goes on to
        // the clipboard's text.
        if (image.width() <= kPictureSideLimit && image.height() <= kPictureSideLimit)
            bytes = pngOf(image).value_or(QByteArray());
    }
    if (!bytes.isEmpty()) {
        // Bytes that yield no picture also fall through to the text.
        if (const std::optional<PastedPicture> picture = pastedPicture(bytes)) {
            m_model->addUploads({Upload(picture->name, picture->bytes)}, place);
            return;
        }
    }
    m_model->pasteText(clip->text(), place);
}

// The channel and the files are taken by value, since the coroutine uses them after the dialog
// closes, when the caller's own may be gone.
QCoro::Task<> Composer::askFilesLeft(QString channelId, QList<Upload> files)
{
    if (!isVisible())
        co_return;
    QPointer self(this);
    const L10n &l10n = L10n::of();
    QPointer<QDialog> dialog = new QDialog(window());
    dialog->setModal(true);
    const QString title = l10n.theFilesWillNotCome();
    QVBoxLayout *column = DialogFrame(dialog, title).column;
    const int count = int(files.size());
    auto *body = new QLabel(l10n.draftFilesBody(count), dialog);
    body->setTextFormat(Qt::PlainText);
    body->setObjectName(QStringLiteral("filesLeftBody"));
    setLook(body, looks::dialogBody);
    body->setWordWrap(true);
    column->addWidget(body);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *go = new QPushButton(l10n.goWithoutFiles(), dialog);
    auto *stay = new QPushButton(l10n.stay(), dialog);
    stay->setObjectName(QStringLiteral("stay"));
    setLook(stay, looks::filled);
    buttons->addWidget(go);
    buttons->addWidget(stay);
    column->addLayout(buttons);
    // Going on rejects the dialog, so dismissing it with Escape counts the same; only staying
    // accepts it.
    connect(go, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(stay, &QPushButton::clicked, dialog, &QDialog::accept);
    stay->setDefault(true);
    const int result = co_await showModal(dialog);
    if (dialog)
        dialog->deleteLater();
    if (!self || result != QDialog::Accepted)
        co_return;
    // Hands back the channel that was left together with its files, whichever channel is open now.
    m_model->stay(channelId, files);
}

} // namespace tarvolin
