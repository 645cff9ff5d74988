// The add-server dialog: server creation with a way over to joining, and the join form with its
// invite field. Looking the invite up and joining come with their own screens; until then the
// find action stays off.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

class AddServerDialog : public QDialog
{
    Q_OBJECT

public:
    // `join` opens it on the join form.
    explicit AddServerDialog(bool join, QWidget *parent = nullptr);

    bool showsJoin() const { return m_join; }
    QLineEdit *field() const { return m_field; }
    QPushButton *leave() const { return m_leave; }
    QPushButton *find() const { return m_find; }

private:
    void setJoin(bool join);
    QWidget *makeCreate();
    QWidget *makeJoin();

    const bool m_openedOnJoin;
    bool m_join;
    QStackedLayout *m_pages;
    QWidget *m_create;
    QWidget *m_joinForm;
    QLineEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_leave = nullptr;   // "Cancel", or "Back" to creation
    QPushButton *m_find = nullptr;
};

// Shows the dialog over `parent`'s window; it deletes itself when closed.
void showAddServer(bool join, QWidget *parent);
