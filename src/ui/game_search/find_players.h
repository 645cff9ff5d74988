// FindPlayers: the dialog in which a user picks a game and then sets up the room's team search.
// Both steps stay alive while the other shows, so each keeps its state across a round trip; the
// setup step is made afresh for another game and kept for the same one.
#pragma once

#include "api/models/channel.h"
#include "ui/game_search/room_games.h"
#include "ui/game_search/search_setup.h"

#include <QHash>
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
class Workspace;

// The game step: shows the chosen game and lets the user pick one.
class GameStep : public QWidget
{
    Q_OBJECT

public:
    GameStep(Workspace &workspace, std::function<void(const QString &)> onPick, std::function<void()> onClose,
             QWidget *parent = nullptr);
    void setCurrent(const std::optional<QString> &gameId);
    void choose();

private:
    void rebuild();

    Workspace &m_ws;
    std::function<void(const QString &)> m_onPick;
    std::function<void()> m_onClose;
    std::optional<QString> m_current;
    QWidget *m_body = nullptr;
};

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
    GameStep *gameStep() const { return m_step; }
    void pick(const QString &gameId);
    void changeGame();

private:
    void show(bool terms);

    Workspace &m_ws;
    Inputs m_in;
    std::optional<QString> m_game;
    bool m_terms = false;
    QStackedLayout *m_stack;
    GameStep *m_step;
    QPointer<SearchSetup> m_setup;
};

// Opens the dialog for the room: full screen below 720 px, else framed; completes when it closes.
QCoro::Task<> openFindPlayers(QWidget *context, Channel room, RoomGamesContext games,
                              std::function<void(const std::shared_ptr<GameSearch> &)> onCreate = {});

} // namespace tarvolin
