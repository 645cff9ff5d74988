// The friend button of a direct conversation's start block: it sends a friend request, accepts
// one that came in or withdraws one that went out, and shows nothing where friendship is
// settled. Painted inside the message list like the rest of the block.
#pragma once

#include "design_system/palette.h"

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

} // namespace tarvolin
