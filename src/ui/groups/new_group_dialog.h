// NewGroupDialog: starts a conversation with up to nine friends: the friends ticked, a name once
// more than one is, and "Create", which opens the new conversation and closes the dialog.
#pragma once

#include "api/task_scope.h"

#include <QDialog>
#include <QStringList>

#include <QCoroTask>

class QLineEdit;
class QPushButton;

namespace tarvolin {

class FriendPicker;
class ThemedLabel;
class Workspace;

class NewGroupDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NewGroupDialog(Workspace &ws, QWidget *parent = nullptr);

    const QStringList &picked() const { return m_picked; }
    bool isBusy() const { return m_busy; }
    FriendPicker *picker() const { return m_picker; }
    // Shown only while more than one friend is picked.
    QLineEdit *nameField() const { return m_name; }
    QPushButton *createButton() const { return m_create; }

private:
    QCoro::Task<> create();
    void refresh();

    Workspace &m_ws;
    QStringList m_picked;
    bool m_busy = false;
    ThemedLabel *m_nameLabel;
    QLineEdit *m_name;
    FriendPicker *m_picker;
    QPushButton *m_create;
    TaskScope m_tasks;
};

// Shows the dialog over the context's window; completes when it has closed.
QCoro::Task<> openNewGroup(QWidget *context, Workspace &ws);

} // namespace tarvolin
