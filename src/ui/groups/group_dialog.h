// GroupDialog: one group's settings while it exists in the store: its name, its members (the
// owner may take others out), friends to add while there is room, and leaving. It follows the
// store and closes itself once the group is gone, for whatever reason.
#pragma once

#include "api/task_scope.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <QCoroTask>

#include <functional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tarvolin {

class FriendPicker;
class GroupLabel;
class IconAction;
struct Conversation;
class Workspace;

class GroupDialog : public QDialog
{
    Q_OBJECT

public:
    GroupDialog(Workspace &ws, QString channelId, QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }
    const QStringList &picked() const { return m_picked; }
    QLineEdit *nameField() const { return m_name; }
    // Shown while the trimmed name is not empty and differs from the group's own.
    QPushButton *saveButton() const { return m_save; }
    QString countText() const;
    // The member rows' remove buttons, by account id; only the owner has any.
    const QList<IconAction *> &removeButtons() const { return m_removes; }
    // Null while the group is full.
    FriendPicker *picker() const { return m_picker; }
    // Shown while a friend is picked.
    QPushButton *addButton() const { return m_add; }
    QPushButton *leaveButton() const { return m_leave; }

private:
    const Conversation *group() const;
    void refresh();
    void rebuildMembers(const Conversation &group);
    void placeAddSection(const Conversation &group);
    // Made inside the dialog's task, so that its requests go with the dialog.
    using Action = std::function<QCoro::Task<>()>;
    // Busy while the action runs; its failure is shown.
    void run(Action action, QString what);
    QCoro::Task<> running(Action action);
    QCoro::Task<> addPicked();
    QCoro::Task<> leave();

    Workspace &m_ws;
    const QString m_channelId;
    QStringList m_picked;
    bool m_busy = false;
    bool m_closing = false;
    QLineEdit *m_name;
    QPushButton *m_save;
    GroupLabel *m_count = nullptr;
    QWidget *m_members;
    QVBoxLayout *m_memberRows;
    QList<IconAction *> m_removes;
    QWidget *m_addSection;
    FriendPicker *m_picker = nullptr;
    QPushButton *m_add;
    QPushButton *m_leave;
    TaskScope m_tasks;
};

// Shows the group's dialog over the context's window; completes when it has closed.
QCoro::Task<> openGroup(QWidget *context, Workspace &ws, QString channelId);

} // namespace tarvolin
