/*
 * Tests whether an address is a web link, hands web links to the desktop, and builds the question
 * that shows an address in full before it is followed. openWebLink runs the web-link test itself
 * before it opens anything. confirmLeaving only asks: a true result opens nothing, so the opening
 * is left to its caller.
 */
#include "ui/chat/link_opening.h"

#include "api/web_address.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/chat/markdown_metrics.h"
#include "ui/chat/markdown_spans.h"
#include "ui/common/dialog_frame.h"
#include "ui/common/modal_layer.h"
#include "ui/common/ui_logging.h"

#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kContentWidth = 420;
constexpr int kPadding = 24;
constexpr int kGap = 12;
constexpr int kAddressGap = 8;

// Builds the dialog without showing it. Its two buttons end in reject and accept, and that is the
// result confirmLeaving reads.
QDialog *leavingDialog(QWidget *parent, const QString &address)
{
    const L10n &l10n = L10n::of();
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(parent);
    auto *dialog = new QDialog(parent);
    const QString title = l10n.openTheLinkQuestion();
    dialog->setModal(true);
    QVBoxLayout *column = DialogFrame(dialog, title, 0, kPadding).column;
    auto *body = new QLabel(l10n.aLinksWordsMayDiffer(),
                            dialog);
    // QLabel would otherwise guess from the words whether they are rich text.
    body->setTextFormat(Qt::PlainText);
    setLook(body, looks::dialogBody);
    body->setWordWrap(true);
    body->setMaximumWidth(kContentWidth);
    // Plain text: the address is shown, never interpreted.
    auto *where = new QLabel(dialog);
    where->setTextFormat(Qt::PlainText);
    where->setText(address);
    where->setWordWrap(true);
    where->setMaximumWidth(kContentWidth);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    where->setFont(codeFont(markdown_metrics::code.size));
    QPalette colours = where->palette();
    colours.setColor(QPalette::WindowText, palette.accentText);
    where->setPalette(colours);
    column->addSpacing(kGap);
    column->addWidget(body);
    column->addSpacing(kAddressGap);
    column->addWidget(where);
    column->addSpacing(kPadding);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(l10n.cancel(), dialog);
    auto *open = new QPushButton(l10n.open(), dialog);
    setLook(open, looks::filled);
    buttons->addWidget(cancel);
    buttons->addWidget(open);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(open, &QPushButton::clicked, dialog, &QDialog::accept);
    // With the focus on Cancel, pressing Enter or Space right away declines.
    cancel->setFocus();
    return dialog;
}

}  // namespace

bool isWebLink(const QString &address)
{
    // Strict parsing makes a malformed address an invalid QUrl instead of a repaired one.
    const QUrl url(address, QUrl::StrictMode);
    return isWebAddress(url) && !url.host().isEmpty();
}

bool openWebLink(const QString &address)
{
    if (!isWebLink(address)) {
        qCDebug(lcUi) << "left an address that is not a web link unopened";
        return false;
    }
    // Parsed in the same mode as in isWebLink, so what opens is what was tested. The desktop's own
    // answer is returned, so false is possible for a web link too.
    return QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

QCoro::Task<bool> confirmLeaving(QWidget *context, QString address)
{
    if (!context)
        co_return false;
    // The dialog is a child of the window and can be destroyed with it during the wait; the
    // QPointer is then null and deleteLater is skipped.
    QPointer<QDialog> dialog = leavingDialog(context->window(), address);
    const int result = co_await showModal(dialog);
    if (dialog)
        dialog->deleteLater();
    co_return result == QDialog::Accepted;
}

} // namespace tarvolin
