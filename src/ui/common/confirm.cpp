/*
 * Builds the question as a dialog over the context's window, waits for it through showModal() and
 * turns the result code into a bool. Both buttons close the dialog through its own accept() or
 * reject(), so the coroutine needs no other signal from them.
 */
#include "ui/common/confirm.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "ui/common/dialog_frame.h"
#include "ui/common/modal_layer.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kBodyWidth = 420;

QDialog *questionDialog(QWidget *parent, const QString &title, const QString &body,
                        const QString &confirmLabel)
{
    const L10n &l10n = L10n::of();
    auto *dialog = new QDialog(parent);
    QVBoxLayout *column = DialogFrame(dialog, title).column;
    auto *text = new QLabel(body, dialog);
    // Plain text shows a body containing tags as written instead of reading it as rich text.
    text->setTextFormat(Qt::PlainText);
    setLook(text, looks::dialogBody);
    text->setWordWrap(true);
    // A wrapped label asks for little width: the question keeps its line length whatever its buttons.
    text->setFixedWidth(kBodyWidth);
    column->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(l10n.cancel(), dialog);
    auto *accept = new QPushButton(confirmLabel, dialog);
    setLook(accept, looks::destructive);
    buttons->addWidget(cancel);
    buttons->addWidget(accept);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(accept, &QPushButton::clicked, dialog, &QDialog::accept);
    // Enter must not confirm a destructive step by accident.
    cancel->setDefault(true);
    // Focus has to go along with the default: push buttons in a dialog are auto-default, so a
    // focused confirm button would take Enter itself.
    cancel->setFocus();
    return dialog;
}

} // namespace

QCoro::Task<bool> confirm(QWidget *context, QString title, QString body, QString confirmLabel)
{
    if (!context)
        co_return false;
    // The parent window may be destroyed during the wait and take the dialog with it; the guarded
    // pointer then turns null and the deletion below is skipped.
    QPointer<QDialog> dialog = questionDialog(context->window(), title, body, confirmLabel);
    const int result = co_await showModal(dialog);
    if (dialog)
        dialog->deleteLater();
    co_return result == QDialog::Accepted;
}

} // namespace tarvolin
