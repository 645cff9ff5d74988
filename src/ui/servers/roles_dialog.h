// RolesDialog: ticks which roles a member holds. Only roles below the viewer's rank can be
// changed; "Save" sends the member's whole new set, the roles the viewer cannot change included.
#pragma once

#include "api/models/member.h"
#include "api/models/role.h"
#include "api/task_scope.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

class QCheckBox;
class QPushButton;

namespace tarvolin {

class Workspace;

class RolesDialog : public QDialog
{
    Q_OBJECT

public:
    RolesDialog(Workspace &workspace, QString guildId, Member member, QWidget *parent = nullptr);

    // The server's roles without the everyone role, in role order.
    static QList<Role> candidates(const Workspace &workspace, const QString &guildId);
    // The viewer may change whether a member holds `role`.
    static bool changeable(const Workspace &workspace, const QString &guildId, const Role &role);

    const QStringList &ids() const { return m_ids; }
    void toggle(const QString &roleId, bool on);
    const QList<QCheckBox *> &rows() const { return m_rows; }
    QPushButton *saveButton() const { return m_save; }
    QCoro::Task<> save();

private:
    Workspace &m_ws;
    const QString m_guildId;
    const Member m_member;
    QStringList m_ids;   // in the order held, then ticked
    bool m_busy = false;
    QList<QCheckBox *> m_rows;
    QPushButton *m_save;
    TaskScope m_tasks;
};

} // namespace tarvolin
