/*
 * Shows one group member and turns clicks, "More" and the context menu into actions on that
 * person. Both ways to the menu meet in openMenuAt, which starts showMenu: it builds the entries,
 * waits for the menu to close and then runs what was chosen. Entries merely record a choice, so
 * the work starts after the menu is gone. The row is lit while hovered or while its menu is open,
 * and refresh applies that to the "More" button and the background. A store refresh may delete the
 * row during a wait, so the coroutines watch it with a QPointer.
 */
#include "ui/groups/group_member_row.h"

#include "ui/groups/group_parts.h"
#include "ui/groups/groups_metrics.h"

#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/conversations.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "ui/actions/person_actions.h"
#include "ui/common/attempt.h"
#include "ui/common/confirm.h"
#include "ui/common/elided_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/plain_tooltip.h"
#include "ui/common/theme_change.h"
#include "ui/menus/show_actions.h"
#include "ui/servers/member_menu.h"

#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>

namespace tarvolin {

using namespace groups_metrics;
using group_rules::GroupMemberAct;

namespace {

QString iconOf(GroupMemberAct act)
{
    // Has no default case, so that a compiler can warn when an act is added without an icon. The
    // empty result below serves values outside the enumeration.
    switch (act) {
    case GroupMemberAct::Profile: return QStringLiteral("user");
    case GroupMemberAct::Message: return QStringLiteral("chat");
    case GroupMemberAct::Owner: return QStringLiteral("owner");
    case GroupMemberAct::Remove: return QStringLiteral("logout");
    }
    return {};
}

QString labelOf(GroupMemberAct act)
{
    // Looked up each time a menu is built, so the entries follow the current language.
    const L10n &l10n = L10n::of();
    switch (act) {
    case GroupMemberAct::Profile: return l10n.profile();
    case GroupMemberAct::Message: return l10n.messageInPrivate();
    case GroupMemberAct::Owner: return l10n.makeOwner();
    case GroupMemberAct::Remove: return l10n.removeFromTheGroup();
    }
    return {};
}

} // namespace

GroupMemberRow::GroupMemberRow(Workspace &ws, QString channelId, Member member, PersonActions &people, ReportActions &reports,
                     QWidget *parent)
    : QWidget(parent), m_ws(ws), m_channelId(std::move(channelId)), m_member(std::move(member)), m_people(people),
      m_reports(reports)
{
    setMinimumHeight(memberRowHeight);
    setCursor(Qt::PointingHandCursor);
    // Read once: the owner's mark and the "you" label are settled here and do not follow the
    // store. GroupMembers makes new rows when the owner or a member's details change. A missing
    // group just means no owner's mark.
    const Conversation *group = m_ws.conversations().find(m_channelId);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(memberRowPaddingX, memberGap, memberRowPaddingX, memberGap);
    row->setSpacing(memberGap);
    addMemberFace(row, m_ws, m_member, group && group_rules::isOwner(*group, m_member.accountId.text()), this);
    if (m_member.accountId == m_ws.account().me().id)
        row->addWidget(new ElidedLabel(L10n::of().youMark(), memberNote, &TarvolinPalette::textSecondary, this));
    row->addStretch(1);
    m_more = new IconAction(QStringLiteral("more"), plainToolTip(L10n::of().actionsFor(m_member.displayName)),
                            [this] {
                                const QPoint corner = m_more->mapToGlobal(m_more->rect().bottomRight());
                                openMenuAt(corner);
                            },
                            {}, false, this);
    // Focus events go to the button and not to the row; the filter lets the row light up when the
    // button is reached by keyboard.
    m_more->installEventFilter(this);
    m_moreShown = new QGraphicsOpacityEffect(m_more);
    // The button takes ownership of the effect, so m_moreShown is valid as long as m_more is.
    m_more->setGraphicsEffect(m_moreShown);
    row->addWidget(m_more);
    refresh();
}

void GroupMemberRow::refresh()
{
    // "More" keeps its place, fully transparent until the row is lit.
    m_moreShown->setOpacity(isLit() ? 1 : 0);
    update();
}

void GroupMemberRow::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    refresh();
}

bool GroupMemberRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_more && event->type() == QEvent::FocusIn)
        setHovered(true);
    else if (watched == m_more && event->type() == QEvent::FocusOut)
        setHovered(false);
    // Focus events are observed and not consumed, so the button still handles them itself.
    return QWidget::eventFilter(watched, event);
}

void GroupMemberRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void GroupMemberRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void GroupMemberRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it. The
    // test on the rectangle lets a user cancel by dragging off the row.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openProfile();
    QWidget::mouseReleaseEvent(event);
}

void GroupMemberRow::contextMenuEvent(QContextMenuEvent *event)
{
    // Qt sends this event for the keyboard's menu key as well as for a secondary click.
    openMenuAt(event->globalPos());
}

void GroupMemberRow::paintEvent(QPaintEvent *)
{
    if (!isLit())
        return;
    fillRowHover(this);
}

void GroupMemberRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (isThemeChange(event))
        update();
}

void GroupMemberRow::openProfile()
{
    // The rectangle is the row's own in screen coordinates: its top left corner mapped to global,
    // with the row's size.
    if (m_people.canOpenProfile())
        m_people.openProfile(this, QRect(mapToGlobal(QPoint(0, 0)), size()), m_member.accountId.text());
}

// The entries keep a reference to `choice`, so it must outlive the returned groups and any menu
// showing them.
QList<ActionGroup> GroupMemberRow::menu(Choice &choice) const
{
    const QString me = m_ws.account().me().id;
    const bool mine = m_member.accountId == me;
    const Conversation *group = m_ws.conversations().find(m_channelId);
    // Ownership is read from the store as the menu is built, so it may be newer than the mark on
    // the face. A group that is gone counts as not owned.
    const bool owns = group && group_rules::isOwner(*group, me);
    ActionGroup lead;
    ActionGroup owner;
    for (const GroupMemberAct act : group_rules::memberActs(mine, owns)) {
        // Hand-over and removal form a group of their own, added just when it has entries. Removal
        // alone gets the last flag, which the person's entries below fill from isDanger.
        const bool owners = act == GroupMemberAct::Owner || act == GroupMemberAct::Remove;
        (owners ? owner : lead).append({iconOf(act), labelOf(act), [&choice, act] { choice.own = act; },
                                        act == GroupMemberAct::Remove});
    }
    QList<ActionGroup> groups{lead};
    if (!owner.isEmpty())
        groups.append(owner);
    if (mine)
        return groups;
    // The person's own entries outside any server, without the profile and message above.
    ActionGroup personal;
    const MemberMenu person(m_ws, std::nullopt, m_member, m_people, m_reports, false, false);
    for (const MemberAct act : person.acts())
        personal.append({tarvolin::iconOf(act), tarvolin::labelOf(act), [&choice, act] { choice.person = act; },
                         isDanger(act)});
    if (!personal.isEmpty())
        groups.append(personal);
    return groups;
}

void GroupMemberRow::openMenuAt(QPoint position)
{
    m_tasks.start([this, position] { return showMenu(position); }, QStringLiteral("groups: member menu"));
}

QCoro::Task<> GroupMemberRow::showMenu(QPoint position)
{
    QPointer self(this);
    // Keeps the row lit while the pointer is away in the menu.
    m_menuOpen = true;
    refresh();
    // Lives in the coroutine's frame, so the references held by the entries stay valid while the
    // menu is open.
    Choice choice;
    co_await showActionMenu(this, position, menu(choice));
    if (!self)
        co_return;
    // Cleared before the act runs, so a confirmation does not keep the row lit.
    m_menuOpen = false;
    refresh();
    // An entry sets one of the two fields; a menu dismissed without a choice leaves both empty and
    // nothing runs.
    if (choice.person) {
        // Built with the same arguments as in menu, so that the chosen act is run by a menu like
        // the one that offered it. Change both together.
        const MemberMenu person(m_ws, std::nullopt, m_member, m_people, m_reports, false, false);
        co_await person.run(this, *choice.person);
    } else if (choice.own) {
        co_await runOwn(*choice.own);
    }
}

QCoro::Task<> GroupMemberRow::runOwn(GroupMemberAct act)
{
    QPointer self(this);
    const L10n &l10n = L10n::of();
    // Copied into the coroutine's frame, so the values outlast the row if it is deleted during one
    // of the waits.
    const QString name = m_member.displayName;
    const QString accountId = m_member.accountId.text();
    const QString channelId = m_channelId;
    switch (act) {
    case GroupMemberAct::Profile:
        openProfile();
        co_return;
    case GroupMemberAct::Message:
        co_await attempt(this, m_ws.place().openDm(accountId));
        co_return;
    case GroupMemberAct::Owner:
        // `self` is tested after the answer has come, because the row may be deleted while the
        // question is open; the hand-over is then dropped.
        if (co_await confirm(this, l10n.handTheGroupOver(), l10n.becomesTheGroupOwner(name), l10n.makeOwner()) && self)
            co_await attempt(this, m_ws.conversations().transferGroup(channelId, accountId));
        co_return;
    case GroupMemberAct::Remove:
        if (co_await confirm(this, l10n.removeFromTheGroupAsk(), l10n.noLongerSeesTheGroup(name), l10n.removeMember())
            && self)
            co_await attempt(this, m_ws.conversations().removeFromGroup(channelId, accountId));
        co_return;
    }
}

} // namespace tarvolin
