/*
 * Turns the acts allowed by memberActs into menu entries and carries out the chosen one. showAt
 * makes the entries, waits for the menu and hands the recorded act to run, which calls the store,
 * opens a screen or dialog, or goes through runConfirmed for acts that need a yes first. Picking
 * an entry only records it, so the act starts after the menu has finished. The widget given as
 * context can be destroyed during these waits, so it is watched through a QPointer where it is
 * needed afterwards.
 */
#include "ui/servers/member_menu.h"

#include "l10n/l10n.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/actions/person_actions.h"
#include "ui/actions/report_actions.h"
#include "ui/common/attempt.h"
#include "ui/common/confirm.h"
#include "ui/common/modal_layer.h"
#include "ui/common/toast.h"
#include "ui/menus/show_actions.h"
#include "ui/servers/moderation_dialog.h"
#include "ui/servers/roles_dialog.h"

#include <QCursor>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace tarvolin {

namespace {

// Shows a dialog made over the context's window until it closes.
QCoro::Task<> showDialog(QPointer<QDialog> dialog)
{
    co_await showModal(dialog);
    // The dialog is a child of the window and may have been destroyed with it during the wait; the
    // QPointer is then null and there is nothing left to delete.
    if (dialog)
        dialog->deleteLater();
}

} // namespace

QString iconOf(MemberAct act)
{
    // All acts are listed without a default, which lets a compiler warn when a new one has no
    // icon. The return after the switch covers values outside the enum.
    switch (act) {
    case MemberAct::Profile: return QStringLiteral("user");
    case MemberAct::Message: return QStringLiteral("chat");
    case MemberAct::Roles: return QStringLiteral("shield");
    case MemberAct::Timeout:
    case MemberAct::Lift: return QStringLiteral("timer");
    case MemberAct::Kick: return QStringLiteral("logout");
    case MemberAct::Ban:
    case MemberAct::Block:
    case MemberAct::Unblock: return QStringLiteral("block");
    case MemberAct::Transfer: return QStringLiteral("owner");
    case MemberAct::Unfriend: return QStringLiteral("user");
    case MemberAct::Report: return QStringLiteral("flag");
    }
    return {};
}

QString labelOf(MemberAct act)
{
    const L10n &l10n = L10n::of();
    switch (act) {
    case MemberAct::Profile: return l10n.profile();
    case MemberAct::Message: return l10n.message();
    case MemberAct::Roles: return l10n.memberRoles();
    case MemberAct::Timeout: return l10n.memberTimeOut();
    case MemberAct::Lift: return l10n.memberLiftTimeOut();
    case MemberAct::Kick: return l10n.memberKick();
    case MemberAct::Ban: return l10n.memberBan();
    case MemberAct::Transfer: return l10n.memberTransfer();
    case MemberAct::Unfriend: return l10n.memberUnfriend();
    case MemberAct::Block: return l10n.block();
    case MemberAct::Unblock: return l10n.memberUnblock();
    case MemberAct::Report: return l10n.report();
    }
    return {};
}

// What may be offered is settled once, here: a profile needs both the caller's flag and a screen
// able to open it, while a report depends on the screen alone. The rights and the relationship are
// read again on each acts() call.
MemberMenu::MemberMenu(Workspace &workspace, std::optional<QString> guildId, Member member, PersonActions &people,
                       ReportActions &reports, bool message, bool profile)
    : m_ws(workspace), m_guildId(std::move(guildId)), m_member(std::move(member)), m_people(people),
      m_reports(reports), m_offers{profile && people.canOpenProfile(), message, reports.canReport()}
{
}

QList<MemberAct> MemberMenu::acts() const
{
    return memberActs(m_ws, m_guildId, m_member, m_offers);
}

QList<MessageAction> MemberMenu::entries(std::optional<MemberAct> &chosen) const
{
    QList<MessageAction> entries;
    // Each callback holds a reference to `chosen`, so the caller's optional must outlive the
    // entries. The act is captured by value, since the loop variable is gone by the time an entry
    // is picked.
    for (const MemberAct act : acts())
        entries.append({iconOf(act), labelOf(act), [&chosen, act] { chosen = act; }, isDanger(act)});
    return entries;
}

QString MemberMenu::serverName() const
{
    // The name is empty when there is no server or its view is not loaded.
    const GuildView *view = m_guildId ? m_ws.servers().guildView(*m_guildId) : nullptr;
    return view ? view->guild.name : QString();
}

QCoro::Task<> MemberMenu::run(QWidget *context, MemberAct act) const
{
    if (!context)
        co_return;
    const QString accountId = m_member.accountId.text();
    // Acts that use the server id are listed by acts() only when a server is loaded, so the
    // fallback is not reached for an act taken from there.
    const QString guildId = m_guildId.value_or(QString());
    QWidget *window = context->window();
    switch (act) {
    case MemberAct::Profile:
        // The profile is anchored to a one-pixel rectangle at the pointer's position at this
        // moment, not to where the menu was opened.
        m_people.openProfile(context, QRect(QCursor::pos(), QSize(1, 1)), accountId);
        break;
    case MemberAct::Message:
        co_await attempt(context, m_ws.place().openDm(accountId));
        break;
    case MemberAct::Roles:
        co_await showDialog(new RolesDialog(m_ws, guildId, m_member, window));
        break;
    case MemberAct::Timeout:
    case MemberAct::Kick:
    case MemberAct::Ban:
        co_await showDialog(new ModerationDialog(m_ws, guildId, m_member, act, window));
        break;
    case MemberAct::Lift:
        // Lifting is the timeout call with a length of zero seconds and no reason.
        co_await attempt(context, m_ws.admin().timeout(guildId, accountId, 0, QString()));
        break;
    case MemberAct::Unblock:
        // Unblocking and unfriending are the same store call: either way the relationship with the
        // person is removed.
        co_await attempt(context, m_ws.people().removeRelationship(accountId));
        break;
    case MemberAct::Report:
        m_reports.openReport(context, ReportKind::Account, {{QStringLiteral("account_id"), accountId}},
                             L10n::of().memberReportTitle(m_member.displayName));
        break;
    case MemberAct::Transfer:
    case MemberAct::Unfriend:
    case MemberAct::Block:
        co_await runConfirmed(context, act);
        break;
    }
}

QCoro::Task<> MemberMenu::runConfirmed(QWidget *context, MemberAct act) const
{
    QPointer<QWidget> self(context);
    const L10n &l10n = L10n::of();
    const QString name = m_member.displayName;
    const QString accountId = m_member.accountId.text();
    QString body;
    // run sends only Transfer, Unfriend and Block here, so the default in both switches means
    // Block. A further confirmed act needs its own case in each, or confirming it would block the
    // person.
    switch (act) {
    case MemberAct::Transfer: body = l10n.memberTransferBody(name, serverName()); break;
    case MemberAct::Unfriend: body = l10n.memberUnfriendBody(name); break;
    default: body = l10n.memberBlockBody(name); break;
    }
    const bool sure = co_await confirm(context, labelOf(act), body, labelOf(act));
    // Besides a refusal, the context may have gone while the question was open; the act is then
    // dropped even if it was confirmed.
    if (!sure || !self)
        co_return;
    switch (act) {
    case MemberAct::Transfer:
        // The request is another wait, so the context is checked once more before the toast is
        // placed on it. The toast appears only when the transfer succeeded.
        if (co_await attempt(context, m_ws.admin().transferGuild(m_guildId.value_or(QString()), accountId)) && self)
            toast(context, l10n.memberOwnsNow(name));
        break;
    case MemberAct::Unfriend:
        co_await attempt(context, m_ws.people().removeRelationship(accountId));
        break;
    default:
        co_await attempt(context, m_ws.people().setRelationship(accountId, RelationshipKind::Blocked));
        break;
    }
}

QCoro::Task<> MemberMenu::showAt(QWidget *context, QPoint position, Workspace &workspace,
                                 std::optional<QString> guildId, Member member, PersonActions &people,
                                 ReportActions &reports)
{
    QPointer<QWidget> self(context);
    // The menu object and `chosen` live in this coroutine's frame, which keeps them valid while
    // the entries refer to them. Workspace, people and reports are held by reference and must
    // outlast the whole run.
    const MemberMenu menu(workspace, std::move(guildId), std::move(member), people, reports);
    std::optional<MemberAct> chosen;
    const QList<MessageAction> entries = menu.entries(chosen);
    if (entries.isEmpty() || !context)
        co_return;
    const QList<ActionGroup> groups{entries};
    co_await showActionMenu(context, position, groups);
    // Dismissing the menu leaves `chosen` empty. The run is awaited rather than started on its
    // own, because it uses the local menu object until it completes.
    if (chosen && self)
        co_await menu.run(context, *chosen);
}

} // namespace tarvolin
