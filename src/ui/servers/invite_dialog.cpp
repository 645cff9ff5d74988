/*
 * Shows an invite code for a server and lets the user copy it or have another made with a
 * different lifetime or number of uses. create() runs once when the dialog opens and again for
 * each press of the new-code button; the two choice rows only change m_chosen. refresh() derives
 * the widgets from m_chosen, m_terms, m_invite, m_busy and m_error after each change. A replaced
 * code that wasn't handed out is revoked. openInvite() wraps the dialog as a coroutine that yields
 * the invite.
 */
#include "ui/servers/invite_dialog.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/palette.h"
#include "design_system/segments.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/bone.h"
#include "ui/common/explain.h"
#include "ui/common/modal_layer.h"
#include "ui/common/toast.h"
#include "ui/servers/dialog_parts.h"
#include "ui/servers/servers_metrics.h"
#include "ui/settings/settings_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tarvolin {

using namespace servers_metrics;

namespace {

// The families are tried in order, and the style hint steers Qt to a fixed-width font when none is
// installed.
QFont codeFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("monospace"), QStringLiteral("Consolas"), QStringLiteral("Menlo"),
                      QStringLiteral("Roboto Mono"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Onest")});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(codeFontSize);
    return font;
}

// A row of single choices that reports the picked value; the owner shows the selection.
Segments<qint64> *choices(QList<SegmentItem<qint64>> items, qint64 start, std::function<void(qint64)> onPick,
                          QWidget *parent)
{
    auto *segments = new Segments<qint64>(items, {start}, {}, true, parent);
    // The signal carries an index, turned into a value through a copy of the items, because the
    // connection outlives this call.
    QObject::connect(segments, &SegmentsFrame::picked, parent,
                     [items, onPick](int index) { onPick(items.at(index).value); });
    return segments;
}

} // namespace

// The server may be unknown to the store, in which case the title is built with an empty name. The
// first create() comes after all widgets exist, since it calls refresh().
InviteDialog::InviteDialog(Workspace &workspace, QString guildId, std::optional<QString> channelId, QWidget *parent)
    : QDialog(parent), m_ws(workspace), m_guildId(std::move(guildId)), m_channelId(std::move(channelId))
{
    const L10n &l10n = L10n::of();
    const GuildView *view = m_ws.servers().guildView(m_guildId);
    QVBoxLayout *column = dialogColumn(this, l10n.inviteTitle(view ? view->guild.name : QString()), inviteWidth);
    column->addWidget(sectionLabel(l10n.inviteCode(), this));
    column->addSpacing(labelGap);

    auto *row = new QHBoxLayout;
    row->setSpacing(buttonGap);
    m_box = new QStackedWidget(this);
    m_box->setFixedHeight(codeBoxHeight);
    m_code = new QLineEdit(this);
    m_code->setReadOnly(true);
    m_code->setFont(codeFont());
    m_code->setFixedHeight(codeBoxHeight);
    m_code->setObjectName(QStringLiteral("inviteCode"));
    // Whoever selects the code may have taken it along.
    connect(m_code, &QLineEdit::selectionChanged, this, [this] {
        // The signal also comes when a selection is dropped, which hands nothing out.
        if (m_code->hasSelectedText())
            handOut();
    });
    auto *loading = new QWidget(this);
    auto *loadingRow = new QHBoxLayout(loading);
    loadingRow->setContentsMargins(codeBoxPadding, 0, codeBoxPadding, 0);
    loadingRow->addWidget(new Bone(codeBoneWidth, codeBoneHeight, codeBoneRadius, false, loading));
    loadingRow->addStretch();
    // The order matters: refresh() selects page 0 for the code and page 1 for the loading bone.
    m_box->addWidget(m_code);
    m_box->addWidget(loading);
    row->addWidget(m_box, 1);
    m_copy = new QPushButton(l10n.copy(), this);
    TarvolinIcon::setLeadingIcon(m_copy, TarvolinIcon::icon(QStringLiteral("copy"), TarvolinTheme::paletteOf(this).accentText),
                                 buttonIcon);
    setLook(m_copy, looks::filled);
    m_copy->setAutoDefault(false);
    connect(m_copy, &QPushButton::clicked, this, &InviteDialog::copy);
    row->addWidget(m_copy);
    column->addLayout(row);
    column->addSpacing(hintGap);
    m_hint = hintLine(QString(), this);
    column->addWidget(m_hint);

    column->addSpacing(sectionGap);
    column->addWidget(sectionLabel(l10n.inviteExpires(), this));
    column->addSpacing(labelGap);
    // Values are seconds: 1800 is 30 minutes, 86400 a day and 604800 seven days. 0 stands for an
    // invite that doesn't expire, as 0 stands for no limit in the row of uses.
    m_lifetimes = choices({{1800, l10n.length30Min(), {}},
                           {86400, l10n.length1Day(), {}},
                           {604800, l10n.length1Week(), {}},
                           {0, l10n.inviteNever(), {}}},
                          m_chosen.first, [this](qint64 seconds) { chooseLifetime(seconds); }, this);
    column->addWidget(m_lifetimes);
    column->addSpacing(sectionGap);
    column->addWidget(sectionLabel(l10n.inviteUses(), this));
    column->addSpacing(labelGap);
    QList<SegmentItem<qint64>> uses{{0, l10n.noLimit(), {}}};
    for (const qint64 limit : {1, 5, 10, 25})
        uses.append({limit, QString::number(limit), {}});
    m_limits = choices(uses, m_chosen.second, [this](qint64 limit) { chooseUses(limit); }, this);
    column->addWidget(m_limits);

    column->addSpacing(sectionGap);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(buttonGap);
    m_newCode = new QPushButton(l10n.inviteNewCode(), this);
    setLook(m_newCode, looks::outlined);
    m_newCode->setAutoDefault(false);
    auto *done = new QPushButton(l10n.done(), this);
    done->setAutoDefault(false);
    actions->addWidget(m_newCode);
    actions->addStretch();
    actions->addWidget(done);
    column->addLayout(actions);
    connect(m_newCode, &QPushButton::clicked, this, [this] {
        m_tasks.start([&] { return create(); }, QStringLiteral("servers: invite"));
    });
    connect(done, &QPushButton::clicked, this, &InviteDialog::finish);
    m_tasks.start([&] { return create(); }, QStringLiteral("servers: invite"));
    refresh();
}

// Makes no invite by itself. The code on show keeps its old terms, and refresh() enables the
// new-code button if the choice now differs from them.
void InviteDialog::chooseLifetime(qint64 seconds)
{
    m_chosen.first = seconds;
    refresh();
}

void InviteDialog::chooseUses(qint64 uses)
{
    m_chosen.second = uses;
    refresh();
}

QString InviteDialog::hintText() const
{
    return m_error.isEmpty() ? L10n::of().inviteHint() : m_error;
}

// Makes an invite with the chosen terms and puts it in place of the current one. If the request
// fails, the previous invite, its terms and its handed-out mark stay, and only the error changes.
// After a failed first attempt m_terms is still empty, so the new-code button serves as a retry.
QCoro::Task<> InviteDialog::create()
{
    if (m_busy)
        co_return;
    QPointer self(this);
    m_busy = true;
    m_error.clear();
    refresh();
    // The choice can change during the wait, so the terms are copied first. With a code requested
    // for 86400 seconds and 604800 picked meanwhile, m_terms records 86400, differs from m_chosen,
    // and the new-code button is enabled.
    const Terms terms = m_chosen;
    InviteOptions options;
    options.ttlSeconds = terms.first;
    options.maxUses = terms.second;
    std::optional<Invite> made;
    QString error;
    try {
        made = co_await m_ws.admin().createInvite(m_guildId, m_channelId, options);
    } catch (const Cancelled &) {
        co_return;   // the dialog went
    } catch (...) {
        error = explain(L10n::of(), std::current_exception());
    }
    if (!self)
        co_return;
    if (made) {
        // This must come before m_invite is overwritten, as it needs the old code. A code already
        // handed out may be in someone's hands and stays valid.
        if (m_invite && !m_handedOut)
            revokeUnused(*m_invite);
        m_invite = made;
        m_terms = terms;
        m_handedOut = false;
    }
    m_error = error;
    m_busy = false;
    refresh();
}

void InviteDialog::revokeUnused(const Invite &replaced)
{
    // The store's own scope: the revocation outlives the dialog.
    ServerAdmin &admin = m_ws.admin();
    // The code is copied into the task and this isn't captured, so the task needs nothing of the
    // dialog.
    m_ws.tasks().start([&admin, code = replaced.code] { return admin.revokeInvite(code); },
                       QStringLiteral("servers: revoke an unused invite"));
}

// Copying counts as handing out, so a later new code won't revoke this one.
void InviteDialog::copy()
{
    if (!m_invite)
        return;
    handOut();
    QGuiApplication::clipboard()->setText(m_invite->code);
    toast(this, L10n::of().copied());
}

// Closing with the done button hands the code out too, since the caller receives it. Without an
// invite, for example after a failed request, the dialog is rejected.
void InviteDialog::finish()
{
    if (m_invite)
        handOut();
    done(m_invite ? QDialog::Accepted : QDialog::Rejected);
}

void InviteDialog::refresh()
{
    m_lifetimes->setSelected({m_chosen.first});
    m_limits->setSelected({m_chosen.second});
    m_code->setText(m_invite ? m_invite->code : QString());
    // The bone shows only while the first code is awaited. When a further one is made, the old
    // code stays readable until it is replaced.
    m_box->setCurrentIndex(m_busy && !m_invite ? 1 : 0);
    m_copy->setEnabled(m_invite.has_value());
    m_hint->setText(hintText());
    m_hint->setColourSlot(m_error.isEmpty() ? &TarvolinPalette::textMuted : &TarvolinPalette::danger);
    // Another code can be made only when none exists yet or the choice differs from the terms of
    // the current one; equal terms leave the button disabled.
    m_newCode->setEnabled(!m_busy && (!m_terms || *m_terms != m_chosen));
}

// Gives no invite when there is no context, when the dialog is dismissed or when it is destroyed
// while open. The context is used only before the wait, so it may go away afterwards.
QCoro::Task<std::optional<Invite>> openInvite(QWidget *context, Workspace &workspace, QString guildId,
                                              std::optional<QString> channelId)
{
    if (!context)
        co_return std::nullopt;
    // The dialog belongs to the window and can be deleted with it during the wait; the QPointer
    // tells.
    QPointer<InviteDialog> dialog = new InviteDialog(workspace, std::move(guildId), std::move(channelId),
                                                     context->window());
    const int result = co_await showModal(dialog);
    std::optional<Invite> invite;
    if (dialog) {
        // The invite is copied out before the dialog is scheduled for deletion.
        if (result == QDialog::Accepted)
            invite = dialog->invite();
        dialog->deleteLater();
    }
    co_return invite;
}

} // namespace tarvolin
