// FriendsPage: the account's relationships by tab (online, all, requests, blocked), adding a
// friend by username and each row's actions; on wide windows the Now panel stands beside it.
// It holds no copy of the store: the rows are read again whenever the store notifies.
#pragma once

#include "api/task_scope.h"
#include "ui/common/empty_state.h"
#include "ui/friends/relation_row.h"
#include "ui/friends/friends_lists.h"
#include "ui/friends/friends_now.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace tarvolin {

class ChoiceChip;
class IconAction;
class PersonActions;
class VoiceEngine;
class Workspace;

class FriendsPage : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        VoiceEngine *voice = nullptr;          // handed on to the Now panel
        PersonActions *people = nullptr;       // the profile card
        std::function<void()> onAddServer;     // the add-server dialog
        std::function<void()> onOpened;        // a conversation or a channel was opened from here
        std::function<void()> onBack;          // the narrow layout's way back; keeps the Now panel away
    };

    FriendsPage(Workspace &workspace, Inputs inputs, QWidget *parent = nullptr);

    FriendsTab tab() const { return m_tab; }
    void chooseTab(FriendsTab tab);
    // The first steps' friends goal: every friend shown and the field ready for a username.
    void startAdding();

    QList<ChoiceChip *> chips() const { return m_chips; }
    QLineEdit *field() const { return m_field; }
    IconAction *sendButton() const { return m_send; }
    bool isBusy() const { return m_busy; }
    QString successLine() const { return m_success; }
    QString errorLine() const { return m_error; }
    QList<RelationRow *> rows() const { return m_rows; }
    EmptyState *emptyState() const { return m_empty; }
    FriendsNow *now() const { return m_now; }

    // Sends the request for the username typed; nothing while one is on its way.
    void add();
    // What the row's action does, through the store; a failure shows as a toast.
    void act(const QString &accountId, RelationRow::Action action);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> adding(QString text);
    QCoro::Task<> confirmed(QString accountId, RelationRow::Action action);
    QCoro::Task<> opening(QString accountId);
    void refresh();
    void showRows();
    void showLines();
    void enableSend();
    void placeNow();

    Workspace &m_ws;
    Inputs m_inputs;
    FriendsTab m_tab;
    bool m_busy = false;
    QString m_success;
    QString m_error;
    QHBoxLayout *m_across;
    QList<ChoiceChip *> m_chips;
    QLineEdit *m_field;
    IconAction *m_send;
    QLabel *m_line;
    QVBoxLayout *m_list;
    QList<RelationRow *> m_rows;
    // What the list shows, so that an unrelated store change keeps it as it is.
    struct Shown
    {
        QList<RelationRowLook> rows;
        FriendsTab tab;
        bool offer;
        bool operator==(const Shown &) const = default;
    };
    std::optional<Shown> m_shown;
    QPointer<EmptyState> m_empty;
    QPointer<FriendsNow> m_now;
    TaskScope m_tasks;
};

} // namespace tarvolin
