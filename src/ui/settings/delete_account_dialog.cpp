/*
 * Walks the user through deletion in one dialog whose visible parts depend on three facts: whether
 * the account owns servers, whether a code was sent and whether a request runs. Handlers change
 * m_codeSent, m_busy, m_error or the code text, and refresh() derives texts, visibility and
 * enabled buttons from them. send() and deleteAccount() pass their work to run(), which sets the
 * busy flag, catches failures and redraws. A send comes first, as the code field stays hidden
 * until it succeeds.
 */
#include "ui/settings/delete_account_dialog.h"

#include "api/detach.h"
#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "state/session/session.h"
#include "state/store/account.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/dialog_frame.h"
#include "ui/common/explain.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

namespace {
// The digit count is written a second time in the validator's pattern below; the two must change
// together.
constexpr int kCodeLength = 6;
}

DeleteAccountDialog::DeleteAccountDialog(Workspace &workspace, Session &session,
                                         std::function<void()> onDeleted, QWidget *parent)
    : QDialog(parent), m_ws(workspace), m_session(session), m_onDeleted(std::move(onDeleted))
{
    const L10n &l10n = L10n::of();
    const QString title = l10n.deleteAccount();
    setModal(true);
    QVBoxLayout *column = DialogFrame(this, title, 0, dialogPadding).column;
    column->addSpacing(mediumGap);
    auto text = [&](const QString &line, QColor TarvolinPalette::*colour) {
        QLabel *label = settingsLabel(line, tokens::dialogBody, colour, this);
        label->setFixedWidth(dialogContentWidth);
        return label;
    };
    column->addWidget(text(l10n.theAccountIsDeletedIn(),
                           &TarvolinPalette::text));
    column->addSpacing(gap);
    column->addWidget(text(l10n.afterThatYourMessagesStay(),
                           &TarvolinPalette::textMuted));
    column->addSpacing(gap * 2);

    m_owned = text(QString(), &TarvolinPalette::danger);
    QFont semiBold = m_owned->font();
    semiBold.setWeight(QFont::DemiBold);
    m_owned->setFont(semiBold);
    column->addWidget(m_owned);
    m_promise = text(QString(), &TarvolinPalette::textMuted);
    column->addWidget(m_promise);
    m_failure = text(QString(), &TarvolinPalette::danger);
    column->addWidget(m_failure);

    m_codeBlock = new QWidget(this);
    auto *code = new QVBoxLayout(m_codeBlock);
    code->setContentsMargins(0, 0, 0, 0);
    code->setSpacing(smallGap);
    code->addWidget(settingsLabel(l10n.codeFromTheEmail(), rowTitle,
                                  &TarvolinPalette::text, m_codeBlock));
    m_code = new QLineEdit(m_codeBlock);
    m_code->setMaxLength(kCodeLength);
    // Accepts partial input from zero to six digits, so the code can be typed digit by digit;
    // completeness is checked by length where the code is used.
    m_code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), m_code));
    m_code->setInputMethodHints(Qt::ImhDigitsOnly);
    m_code->setAccessibleName(l10n.codeFromTheEmail());
    code->addWidget(m_code);
    m_codeHint = settingsLabel(QString(), note, &TarvolinPalette::textSecondary, m_codeBlock);
    m_codeHint->setMaximumWidth(dialogContentWidth);
    code->addWidget(m_codeHint);
    column->addWidget(m_codeBlock);
    connect(m_code, &QLineEdit::textChanged, this, &DeleteAccountDialog::refresh);
    // Return also fires for a short code, since the validator accepts three digits as well as six,
    // and it goes past the disabled button; so length and m_busy are tested here again.
    connect(m_code, &QLineEdit::returnPressed, this, [this] {
        if (m_code->text().size() == kCodeLength && !m_busy)
            detach(deleteAccount(), QStringLiteral("ui: delete account"));
    });

    column->addSpacing(largeGap);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(this);
    m_send = new QPushButton(l10n.sendACode(), this);
    setLook(m_send, looks::filled);
    m_delete = new QPushButton(title, this);
    setLook(m_delete, looks::destructive);
    for (QPushButton *button : {m_cancel, m_send, m_delete}) {
        // Otherwise Return in the code field could press one of these buttons, as push buttons in
        // a QDialog are auto-default.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_send, &QPushButton::clicked, this,
            [this] { m_tasks.start([&] { return send(); }, QStringLiteral("ui: deletion code")); });
    // Detached rather than started in m_tasks: the deletion closes this dialog, and the code after
    // its wait must still run to call onDeleted.
    connect(m_delete, &QPushButton::clicked, this,
            [this] { detach(deleteAccount(), QStringLiteral("ui: delete account")); });
    refresh();
}

QStringList DeleteAccountDialog::ownedServers() const
{
    QStringList names;
    const QString me = m_ws.account().me().id;
    const Servers &servers = m_ws.servers();
    for (const QString &id : servers.guildOrder()) {
        // A listed id without a view is passed over.
        if (const GuildView *view = servers.guildView(id); view && view->guild.ownerId == me)
            names.append(view->guild.name);
    }
    return names;
}

QString DeleteAccountDialog::email() const
{
    return m_ws.account().me().email.value_or(QString());
}

// Three layouts come out of this: the owned servers with a close button; the promise with the send
// button; the code block with the delete button. Owning a server wins over a sent code. Names A
// and B, for example, are listed as «A», «B» followed by a full stop.
void DeleteAccountDialog::refresh()
{
    const L10n &l10n = L10n::of();
    const QStringList owned = ownedServers();
    const bool owns = !owned.isEmpty();
    QStringList quoted;
    for (const QString &name : owned)
        quoted.append(u'«' + name + u'»');
    m_owned->setText(l10n.firstHandOverOrDelete()
                     + quoted.join(QStringLiteral(", ")) + u'.');
    m_owned->setVisible(owns);
    const QString address = email().isEmpty() ? QStringLiteral("…") : email();
    m_promise->setText(l10n.toMakeSureItIs()
                       + address + u'.');
    m_promise->setVisible(!owns && !m_codeSent);
    // The same error has two places: this label before a code was sent, the hint under the field
    // afterwards.
    m_failure->setText(m_error.value_or(QString()));
    m_failure->setVisible(!owns && !m_codeSent && m_error);
    m_codeBlock->setVisible(!owns && m_codeSent);
    m_codeHint->setText(m_error ? *m_error : l10n.weSentACodeTo() + email());
    m_codeHint->setColourSlot(m_error ? &TarvolinPalette::danger : &TarvolinPalette::textSecondary);
    setFieldError(m_code, m_error.has_value());
    m_cancel->setText(owns ? l10n.close() : l10n.cancel());
    m_send->setVisible(!owns && !m_codeSent);
    m_send->setEnabled(!m_busy);
    m_delete->setVisible(!owns && m_codeSent);
    m_delete->setEnabled(!m_busy && m_code->text().size() == kCodeLength);
    // Hidden blocks free their height, so the dialog is fitted anew.
    adjustSize();
}

// `action` is taken by value because its closure must live in this coroutine's frame until the
// awaited work ends; a reference could dangle once the caller has returned.
QCoro::Task<> DeleteAccountDialog::run(std::function<QCoro::Task<>()> action)
{
    QPointer self(this);
    const L10n &l10n = L10n::of();
    m_busy = true;
    m_error.reset();
    refresh();
    try {
        co_await action();
    } catch (...) {
        if (self)
            m_error = explain(l10n, std::current_exception());
    }
    if (!self)
        co_return;
    m_busy = false;
    refresh();
}

QCoro::Task<> DeleteAccountDialog::send()
{
    return run([this]() -> QCoro::Task<> {
        QPointer self(this);
        co_await m_session.sendCode(email());
        if (!self)
            co_return;
        // Set only after the request succeeded; run() then redraws and the code field appears.
        m_codeSent = true;
        m_code->setFocus();
    });
}

QCoro::Task<> DeleteAccountDialog::deleteAccount()
{
    return run([this]() -> QCoro::Task<> {
        QPointer self(this);
        // The settings and the shell go as the session ends; what closes them is taken first.
        const std::function<void()> onDeleted = m_onDeleted;
        // A failure leaves here for run(), which shows it, and neither accept() nor onDeleted is
        // reached.
        co_await m_session.deleteAccount(m_code->text().trimmed());
        if (self)
            accept();
        if (onDeleted)
            onDeleted();
    });
}

} // namespace tarvolin
