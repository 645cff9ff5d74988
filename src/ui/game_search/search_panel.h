// SearchPanel: the panel of the team search a voice room keeps. The leader watches the answers
// and seats, changes, starts and stops the search, admits or declines who asks for a place and
// can end the game for the team; another member answers the suggestion, joins or asks for a
// place and sees where they stand. It keeps no state: it shows the kept search at each change.
#pragma once

#include "api/models/channel.h"
#include "api/task_scope.h"
#include "ui/common/coalesced_call.h"
#include "ui/game_search/room_games.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace tarvolin {

class GameSearch;
class VoiceEngine;
class Workspace;

// A member may join the team from this room: an active, shared team the viewer is not yet in,
// led by someone else, while the viewer's voice is in the room.
bool canJoinHere(const GameSearch &search, const QString &me, const VoiceEngine *voice, const QString &roomId);

// What the joining block offers, the first case that holds.
enum class JoinOffer { Reserve, Requested, InviteOnly, AskForPlace, Join, Stopped, NoPlaces };
JoinOffer joinOfferOf(const GameSearch &search, const QString &me, const QStringList &present);

class SearchPanel : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        Channel room;
        std::function<void()> onGames;    // switches to the game pick
        std::function<void()> onChange;   // closes the panel and opens the setup
        std::function<void()> onClose;    // closes the panel
        PersonActions *people = nullptr;  // opens the profile of someone who asks for a place
    };
    SearchPanel(Workspace &workspace, VoiceEngine *voice, Inputs inputs, QWidget *parent = nullptr);

private:
    // Rebuilds once the event that asked has ended: the pressed control goes with the rebuild.
    void changed();
    void rebuild();
    void header(QVBoxLayout *column, GameSearch &search, bool leader, bool offeredToMe);
    void answer(QVBoxLayout *column, GameSearch &search);
    void joining(QVBoxLayout *column, GameSearch &search, const QStringList &present);
    void errors(QVBoxLayout *column, GameSearch &search, bool leader);
    void requests(QVBoxLayout *column, GameSearch &search);
    void below(QVBoxLayout *column, GameSearch &search, bool leader);
    QCoro::Task<> endForEveryone(GameSearch *search);

    Workspace &m_ws;
    VoiceEngine *m_voice;
    Inputs m_in;
    QWidget *m_body = nullptr;
    CoalescedCall m_rebuildLater{this, [this] { rebuild(); }};
    TaskScope m_tasks;
};

// Shows the room's search panel in the room panel; its "What to play" row turns the same panel
// into the room's game pick. Completes once the panel closed.
QCoro::Task<> openSearchPanel(QWidget *context, Channel room, RoomGamesContext games);

} // namespace tarvolin
