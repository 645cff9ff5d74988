// GameActions: the game page, which every view that shows a catalog game opens (the chat's game
// card, a person's playing line, profiles, team screens). Offered only while `canOpenGame` is
// true; `openGame` is never called otherwise.
#pragma once

#include <QString>

class QWidget;

namespace tarvolin {

class GameActions
{
public:
    virtual ~GameActions() = default;

    // The page of the catalog game `gameId` over the window of `context`.
    virtual bool canOpenGame() const { return false; }
    virtual void openGame(QWidget *context, const QString &gameId) { Q_UNUSED(context) Q_UNUSED(gameId) }
};

} // namespace tarvolin
