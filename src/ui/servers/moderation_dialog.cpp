/*
 * Serves timing out, kicking and banning with one dialog: the act decides the wording, whether a
 * length is asked for and which ServerAdmin call is made. The action button starts go(), which
 * blocks a second submission, passes call() to attempt and closes the dialog only on success, so
 * after a failure the typed reason is still there for another try. An act other than Ban or Kick
 * is handled as a timeout at each of these points.
 */
#include "ui/servers/moderation_dialog.h"

#include "design_system/looks.h"
#include "design_system/segments.h"
#include "l10n/l10n.h"
#include "state/store/server_admin.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/servers/dialog_parts.h"
#include "ui/servers/limited_text_edit.h"
#include "ui/servers/servers_metrics.h"
#include "ui/settings/settings_text.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace servers_metrics;

namespace {

struct Wording
{
    QString title;
    QString note;
    QString action;
};

Wording wordingFor(MemberAct act, const QString &name)
{
    const L10n &l10n = L10n::of();
    switch (act) {
    case MemberAct::Ban: return {l10n.memberBanTitle(name), l10n.memberBanNote(), l10n.memberBan()};
    case MemberAct::Kick: return {l10n.memberKickTitle(name), l10n.memberKickNote(), l10n.memberKick()};
    default: return {l10n.memberTimeOutTitle(name), l10n.memberTimeOutNote(), l10n.memberTimeOut()};
    }
}

bool isTimeout(MemberAct act)
{
    return act != MemberAct::Ban && act != MemberAct::Kick;
}

} // namespace

ModerationDialog::ModerationDialog(Workspace &workspace, QString guildId, Member member, MemberAct act,
                                   QWidget *parent)
    : QDialog(parent), m_ws(workspace), m_guildId(std::move(guildId)), m_member(std::move(member)), m_act(act)
{
    const L10n &l10n = L10n::of();
    const Wording wording = wordingFor(m_act, m_member.displayName);
    QVBoxLayout *column = dialogColumn(this, wording.title, moderationWidth);
    column->addWidget(hintLine(wording.note, this, &TarvolinPalette::textMuted));
    if (isTimeout(m_act)) {
        column->addSpacing(sectionGap);
        column->addWidget(sectionLabel(l10n.memberDuration(), this));
        column->addSpacing(labelGap);
        // Lengths are in seconds, the unit that call() passes on: one week is 7 * 86400 = 604800.
        const QList<SegmentItem<qint64>> lengths{{600, l10n.length10Min(), {}},
                                                 {3600, l10n.n1Hour(), {}},
                                                 {86400, l10n.length1Day(), {}},
                                                 {604800, l10n.length1Week(), {}}};
        // The row opens on m_seconds, the same field that is sent later, so the highlighted length
        // is the one applied if the user picks nothing.
        m_lengths = new Segments<qint64>(lengths, {m_seconds}, {}, true, this);
        // The signal carries an index, so the handler keeps its own copy of the list to turn it
        // back into a length: index 1 gives 3600. A reference would dangle once the constructor
        // returns.
        connect(m_lengths, &SegmentsFrame::picked, this,
                [this, lengths](int index) { chooseSeconds(lengths.at(index).value); });
        column->addWidget(m_lengths);
    }
    column->addSpacing(sectionGap);
    column->addWidget(sectionLabel(l10n.memberReason(), this));
    column->addSpacing(labelGap);
    m_reason = new LimitedTextEdit(reasonLimit, reasonMaxLines, this);
    m_reason->setAccessibleName(l10n.memberReason());
    column->addWidget(m_reason);
    column->addWidget(hintLine(l10n.memberReasonNote(), this));
    m_go = addDialogActions(this, column, wording.action, looks::destructive);
    connect(m_go, &QPushButton::clicked, this, [this] {
        m_tasks.start([&] { return go(); }, QStringLiteral("servers: moderation"));
    });
}

void ModerationDialog::chooseSeconds(qint64 seconds)
{
    // The value is stored whether or not there is a row to highlight; a kick or ban dialog builds
    // none.
    m_seconds = seconds;
    if (m_lengths)
        m_lengths->setSelected({m_seconds});
}

QCoro::Task<> ModerationDialog::go()
{
    // The disabled button stops further clicks, and this flag also stops a call that reaches go()
    // another way while a request is running.
    if (m_busy)
        co_return;
    QPointer self(this);
    // A reason made only of spaces or line breaks is sent as an empty one.
    const QString reason = m_reason->text().trimmed();
    m_busy = true;
    m_go->setEnabled(false);
    const bool done = co_await attempt(this, call(reason));
    // The dialog may be destroyed while the request runs, and touching its members after that
    // would be invalid.
    if (!self)
        co_return;
    // Both guards are lifted after a failure as well, or the dialog could not be submitted again.
    m_busy = false;
    m_go->setEnabled(true);
    if (done)
        accept();
}

// The reason is taken by value so that the coroutine owns its text across the wait. There is no
// result to return: go() learns of success from attempt.
QCoro::Task<> ModerationDialog::call(QString reason)
{
    ServerAdmin &admin = m_ws.admin();
    const QString accountId = m_member.accountId.text();
    switch (m_act) {
    case MemberAct::Ban: co_await admin.ban(m_guildId, accountId, reason); break;
    case MemberAct::Kick: co_await admin.kick(m_guildId, accountId, reason); break;
    default: co_await admin.timeout(m_guildId, accountId, m_seconds, reason); break;
    }
}

} // namespace tarvolin
