// The friend button: it sends a friend request, accepts one that came in or withdraws one that
// went out, and shows nothing where friendship is settled. A direct conversation's start block
// paints it inside the message list; cards and pages show it as a `FriendButton`.
#pragma once

#include "api/models/member.h"
#include "api/task_scope.h"
#include "design_system/palette.h"

#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QString>

#include <QCoroTask>

class QPainter;

namespace tarvolin {

class L10n;
class Workspace;

namespace friend_button {

enum class State { Hidden, Add, Incoming, Outgoing };

inline constexpr int height = 32;

// Hidden for the account itself, friends and blocked people.
State stateOf(const Workspace &store, const QString &accountId);
QString label(State state, const L10n &l10n);
// The button's width for its label, icon and padding; 0 when hidden.
int width(State state, const L10n &l10n);
void paint(QPainter *painter, const QRect &box, State state, bool hovered, const TarvolinPalette &palette,
           const L10n &l10n);
// The store call the state's press makes.
QCoro::Task<> press(Workspace &store, State state, QString accountId, QString username);

}  // namespace friend_button

// The button as a widget that follows the store. It hides, taking no room, where friendship is
// settled. No question is asked and no success is shown: it changes when the store has the new
// relationship.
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

    QPointer<Workspace> m_ws;
    Member m_member;
    friend_button::State m_state = friend_button::State::Hidden;
    bool m_refreshing = false;
    TaskScope m_tasks;
};

} // namespace tarvolin
