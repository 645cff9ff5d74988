// RolesPage: the server's roles beside (or, narrow, under) the editor of the one selected, and
// "Create role". Selecting another role waits while the editor holds unsaved edits.
#pragma once

#include "api/task_scope.h"
#include "ui/server_settings/role_editor.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QBoxLayout;

namespace tarvolin {

class Workspace;

class RolesPage : public QWidget
{
    Q_OBJECT

public:
    RolesPage(Workspace &workspace, QString guildId, QWidget *parent = nullptr);

    RoleEditor *editor() const { return m_editor; }
    // Selects the role unless unsaved edits block leaving the one shown (its save bar warns).
    void select(const QString &roleId);
    // Asks for a name and creates a role without rights, which is selected then.
    QCoro::Task<> createRole();
    // The role whose editor holds unsaved edits.
    const std::optional<QString> &unsavedRole() const { return m_unsaved; }
    // The roles listed, each as its name with " (locked)" when the viewer may not change it.
    QStringList listed() const;
    bool isNarrow() const { return m_narrow; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void fillList();

    Workspace &m_ws;
    const QString m_guildId;
    std::optional<QString> m_selected;
    std::optional<QString> m_unsaved;
    bool m_narrow = false;
    QBoxLayout *m_layout;
    QWidget *m_list = nullptr;
    QWidget *m_divider;
    QPointer<RoleEditor> m_editor;
    TaskScope m_tasks;
};

// Asks for the name of a new role: none when cancelled, else the name trimmed.
QCoro::Task<std::optional<QString>> askRoleName(QWidget *context);

} // namespace tarvolin
