// RoleEditor: one role's name, name colour and rights, editable when the viewer ranks above the
// role; a right can be switched only by a viewer who holds it. Edits wait for the save bar.
#pragma once

#include "api/models/role.h"
#include "api/task_scope.h"
#include "ui/server_settings/role_rules.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QLineEdit;

namespace tarvolin {

class SaveBar;
class SettingsBody;
class ToggleSwitch;
class Workspace;

class RoleEditor : public QWidget
{
    Q_OBJECT

public:
    RoleEditor(Workspace &workspace, QString guildId, Role role, QWidget *parent = nullptr);

    const Role &role() const { return m_role; }
    const RoleForm &form() const { return m_form; }
    // The viewer ranks above the role.
    bool canEdit() const;
    bool isDirty() const { return m_form.differsFrom(m_role); }
    // Edits wait to be saved: the save bar is up for them.
    bool holdsEdits() const { return canEdit() && isDirty(); }

    QLineEdit *nameField() const { return m_name; }
    SaveBar *saveBar() const { return m_bar; }
    const std::optional<QString> &nameError() const { return m_nameError; }
    // The switch of each right, in group order.
    const QList<ToggleSwitch *> &switches() const { return m_switches; }
    QList<QWidget *> swatches() const;

    // The store sent the role anew: a form the user has not touched follows it.
    void follow(const Role &fresh);
    QCoro::Task<> save();
    void reset();
    QCoro::Task<> deleteRole();

Q_SIGNALS:
    // Whether edits wait to be saved changed.
    void holdsEditsChanged(bool holds);
    void deleted();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // How many members of the loaded list hold the role; 0 while the list is not loaded.
    qsizetype holders() const;
    void build();
    void changed();
    void arrange();

    Workspace &m_ws;
    const QString m_guildId;
    Role m_role;
    RoleForm m_form;
    bool m_saving = false;
    std::optional<QString> m_error;
    std::optional<QString> m_nameError;
    bool m_reportedHolds = false;
    bool m_builtEditable = false;
    qsizetype m_builtHolders = 0;

    SettingsBody *m_body;
    SaveBar *m_bar;
    QLineEdit *m_name = nullptr;
    QLabel *m_nameErrorLabel = nullptr;
    QWidget *m_deleteButton = nullptr;
    QList<ToggleSwitch *> m_switches;
    QWidget *m_swatches = nullptr;
    TaskScope m_tasks;
};

} // namespace tarvolin
