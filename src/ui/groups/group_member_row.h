// GroupMemberRow: one member in a group's members panel: the face, "you" on the account's own row,
// and the row's menu (profile, message, hand-over and removal for the owner, then the person's
// own entries) under "More", at a secondary click or from the keyboard. A tap opens the profile.
#pragma once

#include "api/models/member.h"
#include "api/task_scope.h"
#include "ui/groups/group_rules.h"
#include "ui/menus/message_action.h"
#include "ui/servers/member_acts.h"

#include <QWidget>

#include <QCoroTask>

#include <optional>

class QGraphicsOpacityEffect;

namespace tarvolin {

class IconAction;
class PersonActions;
class ReportActions;
class Workspace;

class GroupMemberRow : public QWidget
{
    Q_OBJECT

public:
    // What a menu entry chose: one of the row's own acts, or one of the person's.
    struct Choice
    {
        std::optional<group_rules::GroupMemberAct> own;
        std::optional<MemberAct> person;
    };

    GroupMemberRow(Workspace &ws, QString channelId, Member member, PersonActions &people, ReportActions &reports,
              QWidget *parent = nullptr);

    const Member &member() const { return m_member; }
    IconAction *moreButton() const { return m_more; }
    // Filled and showing "More" while hovered, focused inside or with its menu open.
    bool isLit() const { return m_hovered || m_menuOpen; }
    // The menu as it stands now; choosing an entry fills `choice`.
    QList<ActionGroup> menu(Choice &choice) const;
    // Opens the menu at `position` (global).
    void openMenuAt(QPoint position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setHovered(bool hovered);
    void refresh();
    void openProfile();
    QCoro::Task<> showMenu(QPoint position);
    QCoro::Task<> runOwn(group_rules::GroupMemberAct act);

    Workspace &m_ws;
    const QString m_channelId;
    const Member m_member;
    PersonActions &m_people;
    ReportActions &m_reports;
    bool m_hovered = false;
    bool m_menuOpen = false;
    IconAction *m_more;
    QGraphicsOpacityEffect *m_moreShown;
    TaskScope m_tasks;
};

} // namespace tarvolin
