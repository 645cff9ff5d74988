// DeleteAccountDialog: deleting the account, confirmed by a code sent to the account's e-mail.
// An owner of servers is first told to hand them over or delete them. Once deleted, every
// dialog closes and the sign-in page shows the date of the deletion.
#pragma once

#include "api/task_scope.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvolin {

class ThemedLabel;
class Session;
class Workspace;

class DeleteAccountDialog : public QDialog
{
    Q_OBJECT

public:
    // `onDeleted` closes what stands above the first screen (the settings).
    DeleteAccountDialog(Workspace &workspace, Session &session, std::function<void()> onDeleted,
                        QWidget *parent = nullptr);

    // The names of the servers the account owns, in rail order.
    QStringList ownedServers() const;
    bool isCodeSent() const { return m_codeSent; }
    bool isBusy() const { return m_busy; }
    const std::optional<QString> &error() const { return m_error; }
    QLineEdit *codeField() const { return m_code; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *cancelButton() const { return m_cancel; }

    QCoro::Task<> send();
    QCoro::Task<> deleteAccount();

private:
    QCoro::Task<> run(std::function<QCoro::Task<>()> action);
    void refresh();
    QString email() const;

    Workspace &m_ws;
    Session &m_session;
    std::function<void()> m_onDeleted;
    bool m_codeSent = false;
    bool m_busy = false;
    std::optional<QString> m_error;

    QLabel *m_owned;
    QLabel *m_promise;
    QLabel *m_failure;
    QWidget *m_codeBlock;
    ThemedLabel *m_codeHint;
    QLineEdit *m_code;
    QPushButton *m_cancel;
    QPushButton *m_send;
    QPushButton *m_delete;
    TaskScope m_tasks;
};

} // namespace tarvolin
