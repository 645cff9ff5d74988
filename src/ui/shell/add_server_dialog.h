// The add-server dialog: server creation with a way over to joining, the join form with its
// invite field, and the card of the invite looked up, which joins only when the user says so.
#pragma once

#include "api/models/invite_preview.h"
#include "api/task_scope.h"

#include <QDialog>
#include <QPointer>

#include <QCoroTask>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

namespace tarvolin {

class InviteJoin;
class Workspace;

class AddServerDialog : public QDialog
{
    Q_OBJECT

public:
    // `join` opens it on the join form. The store outlives the dialog or closes it by going.
    AddServerDialog(Workspace &store, bool join, QWidget *parent = nullptr);

    bool showsJoin() const { return m_join; }
    bool showsInvite() const { return m_join && (m_preview || m_previewing); }
    bool isBusy() const { return m_busy; }
    const std::optional<InvitePreview> &preview() const { return m_preview; }
    // The sentence under the field or the invite card; empty for none.
    QString error() const;
    QLineEdit *field() const { return m_field; }
    QPushButton *leave() const { return m_leave; }
    QPushButton *find() const { return m_find; }
    // The invite card's "Join", or "Open server" for a server the account has.
    QPushButton *joinButton() const;
    InviteJoin *inviteJoin() const { return m_invite; }

    // Looks the invite up when none is shown, else joins or opens its server and closes.
    QCoro::Task<> go();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The field's width follows the window's: at most 380, narrower in a narrow window.
    void fitWidth();
    void setJoin(bool join);
    QWidget *makeCreate();
    QWidget *makeJoin();
    InviteJoin *makeInvite();
    // Shows the state: the page, the invite, the error and what may be pressed.
    void refresh();

    QPointer<Workspace> m_store;
    const bool m_openedOnJoin;
    bool m_join;
    bool m_busy = false;
    bool m_previewing = false;
    QString m_error;
    std::optional<InvitePreview> m_preview;

    QStackedLayout *m_pages;
    QWidget *m_create;
    QWidget *m_joinForm;
    InviteJoin *m_invite;
    QLineEdit *m_field = nullptr;
    QLabel *m_fieldError = nullptr;
    QPushButton *m_leave = nullptr;   // "Cancel", or "Back" to creation
    QPushButton *m_find = nullptr;
    TaskScope m_tasks;
};

// Shows the dialog over `parent`'s window, for as long as `parent` lives; it deletes itself when
// closed.
void showAddServer(Workspace &store, bool join, QWidget *parent);

} // namespace tarvolin
