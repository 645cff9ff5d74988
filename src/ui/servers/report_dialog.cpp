/*
 * Builds a form for reporting something to the service's staff and sends it. The chips, choose()
 * and refresh() share one optional reason: a click stores its code, and refresh() then redraws the
 * chips and decides whether the send button is enabled. send() runs on the workspace's task scope,
 * not on one of the dialog's own, so closing the dialog does not end the request. After the wait
 * it must therefore check that the dialog still exists before touching it.
 */
#include "ui/servers/report_dialog.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "state/store/server_admin.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/modal_layer.h"
#include "ui/common/toast.h"
#include "ui/servers/dialog_parts.h"
#include "ui/servers/limited_text_edit.h"
#include "ui/servers/servers_metrics.h"
#include "ui/common/wrap_layout.h"
#include "ui/settings/choice_chip.h"
#include "ui/settings/settings_text.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace servers_metrics;

namespace {

constexpr int kDetailsLimit = 1000;
constexpr int kDetailsLines = 4;

} // namespace

const QStringList &ReportDialog::reasons()
{
    // The positions matter: reasonName() switches on the index and refresh() pairs chip i with
    // code i, so a code inserted or moved here needs the cases below changed too.
    static const QStringList codes{"spam",     "harassment", "hate",    "sexual", "minor_safety",
                                   "violence", "self_harm",  "illegal", "other"};
    return codes;
}

QString ReportDialog::reasonName(const QString &reason)
{
    const L10n &l10n = L10n::of();
    // indexOf() gives -1 for an unknown code, which falls to the default along with "other" at
    // index 8.
    switch (reasons().indexOf(reason)) {
    case 0: return l10n.reasonSpam();
    case 1: return l10n.reasonHarassment();
    case 2: return l10n.reasonHate();
    case 3: return l10n.reasonSexual();
    case 4: return l10n.reasonMinorSafety();
    case 5: return l10n.reasonViolence();
    case 6: return l10n.reasonSelfHarm();
    case 7: return l10n.reasonIllegal();
    default: return l10n.reasonOther();
    }
}

ReportDialog::ReportDialog(Workspace &workspace, ReportKind kind, Target target, const QString &title, QWidget *parent)
    : QDialog(parent), m_ws(workspace), m_kind(kind), m_target(std::move(target))
{
    const L10n &l10n = L10n::of();
    QVBoxLayout *column = dialogColumn(this, title, inviteWidth);
    column->addWidget(hintLine(l10n.reportGoesToStaff(), this, &TarvolinPalette::textSecondary));
    column->addSpacing(sectionGap);
    column->addWidget(sectionLabel(l10n.reportWhatIsWrong(), this));
    column->addSpacing(labelGap);
    auto *chips = new QWidget(this);
    auto *wrap = new WrapLayout(chipGap, chips, WrapLayout::Rows::Start);
    for (const QString &code : reasons()) {
        auto *chip = new ChoiceChip(reasonName(code), false, chips);
        wrap->addWidget(chip);
        m_chips.append(chip);
        // The code is captured by value, because the click comes long after the loop has ended.
        connect(chip, &ChoiceChip::clicked, this, [this, code] { choose(code); });
    }
    column->addWidget(chips);
    column->addSpacing(sectionGap);
    column->addWidget(sectionLabel(l10n.reportDetails(), this));
    column->addSpacing(labelGap);
    m_details = new LimitedTextEdit(kDetailsLimit, kDetailsLines, this);
    column->addWidget(m_details);
    m_send = addDialogActions(this, column, l10n.send(), looks::filled);
    connect(m_send, &QPushButton::clicked, this, [this] {
        m_ws.tasks().start([&] { return send(); }, QStringLiteral("servers: report"));
    });
    // Sets the starting state: no chip selected and sending disabled until a reason is chosen.
    refresh();
}

void ReportDialog::choose(const QString &reason)
{
    m_reason = reason;
    refresh();
}

QCoro::Task<> ReportDialog::send()
{
    // The disabled button stops clicks, but send() is public, so a direct call during a send or
    // without a reason has to be stopped here.
    if (m_busy || !m_reason)
        co_return;
    QPointer self(this);
    m_busy = true;
    refresh();
    const QString comment = m_details->text().trimmed();
    const bool sent = co_await attempt(this, m_ws.admin().report(m_kind, m_target, comment, *m_reason));
    if (!self)
        co_return;   // closed meanwhile: the outcome shows nothing
    m_busy = false;
    refresh();
    if (!sent)
        co_return;
    // The parent is read before accept(), and the toast goes on it because the dialog is closing.
    QWidget *window = parentWidget();
    accept();
    if (window)
        toast(window, L10n::of().reportThanks());
}

void ReportDialog::refresh()
{
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(m_reason == reasons().at(i));
    m_send->setEnabled(m_reason && !m_busy);
}

QCoro::Task<> openReport(QWidget *context, Workspace &workspace, ReportKind kind, ReportDialog::Target target,
                         QString title)
{
    if (!context)
        co_return;
    co_await showModalOnce(new ReportDialog(workspace, kind, std::move(target), title, context->window()));
}

} // namespace tarvolin
