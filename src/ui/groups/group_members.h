// GroupMembers: the side panel of an open group: the members counted against the limit, the
// invite row that opens the group dialog while there is room, one row per member with the
// owner first, and leaving the group. It follows the store and the members' presences.
#pragma once

#include "api/task_scope.h"

#include <QList>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace tarvolin {

class ElidedLabel;
class InviteRow;
class LeaveButton;
class GroupMemberRow;
class PersonActions;
class ReportActions;
class Workspace;

class GroupMembers : public QWidget
{
    Q_OBJECT

public:
    GroupMembers(Workspace &ws, QString channelId, PersonActions &people, ReportActions &reports,
                 QWidget *parent = nullptr);

    // count + " of " + the limit.
    QString countText() const;
    InviteRow *inviteRow() const { return m_invite; }
    const QList<GroupMemberRow *> &rows() const { return m_rows; }
    LeaveButton *leaveButton() const { return m_leave; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    QString shapeNow() const;

    Workspace &m_ws;
    const QString m_channelId;
    PersonActions &m_people;
    ReportActions &m_reports;
    QString m_shape;
    ElidedLabel *m_title;
    ElidedLabel *m_count;
    QWidget *m_list;
    QVBoxLayout *m_column;
    InviteRow *m_invite = nullptr;
    QList<GroupMemberRow *> m_rows;
    LeaveButton *m_leave;
    TaskScope m_tasks;
};

} // namespace tarvolin
