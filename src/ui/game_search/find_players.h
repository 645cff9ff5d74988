// FindPlayers: the dialog in which a user picks a game and then sets up the room's team search.
// The game step is the game library in its pick mode, with the whole catalog to browse. Both
// steps stay alive while the other shows, so each keeps its state across a round trip; the setup
// step is made afresh for another game and kept for the same one.
#pragma once

#include "api/models/channel.h"
#include "ui/game_search/room_games.h"
#include "ui/game_search/search_setup.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QStackedLayout;

namespace tarvolin {

class GameSearch;
class LibraryWindow;
class Workspace;

class FindPlayers : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        Channel room;
        bool compact = false;
        std::function<void(const std::shared_ptr<GameSearch> &)> onCreate;
        std::function<void()> onClose;
    };
    FindPlayers(Workspace &workspace, Inputs inputs, QWidget *parent = nullptr);

    std::optional<QString> game() const { return m_game; }
    bool showsSetup() const { return m_terms; }
    SearchSetup *setup() const { return m_setup; }
    LibraryWindow *library() const { return m_library; }
    void pick(const QString &gameId);
    void changeGame();

private:
    void show(bool terms);

    Workspace &m_ws;
    Inputs m_in;
    std::optional<QString> m_game;
    bool m_terms = false;
    QStackedLayout *m_stack;
    LibraryWindow *m_library;
    QPointer<SearchSetup> m_setup;
};

// Opens the dialog for the room: full screen below 720 px, else framed; completes when it closes.
QCoro::Task<> openFindPlayers(QWidget *context, Channel room, RoomGamesContext games,
                              std::function<void(const std::shared_ptr<GameSearch> &)> onCreate = {});

} // namespace tarvolin
