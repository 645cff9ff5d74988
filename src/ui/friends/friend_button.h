// FriendButton: a person's offer of friendship as a button: send a request, accept one that came
// in or withdraw one that went out. It follows the store and hides, taking no room, for the
// account itself, friends and blocked people. No question is asked and no success is shown: the
// button changes when the store has the new relationship.
#pragma once

#include "api/models/member.h"
#include "api/task_scope.h"
#include "ui/chat/friend_button.h"

#include <QPushButton>

namespace tarvolin {

class Workspace;

class FriendButton : public QPushButton
{
    Q_OBJECT

public:
    FriendButton(Workspace &workspace, Member member, QWidget *parent = nullptr);

    friend_button::State state() const { return m_state; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    Workspace &m_ws;
    Member m_member;
    friend_button::State m_state = friend_button::State::Hidden;
    bool m_refreshing = false;
    TaskScope m_tasks;
};

} // namespace tarvolin
