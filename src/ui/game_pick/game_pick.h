// GamePick: the "What to play" panel of a voice room. It runs the room's game pick while it is
// open, asks whether the user's Steam games may be counted, shows who takes part and the games
// the counted people share, says why the user's games are not counted, and turns a chosen game
// into an invitation posted to a text channel of the room's server.
#pragma once

#include "api/models/channel.h"
#include "api/task_scope.h"
#include "state/games/steam_link.h"
#include "state/teams/party_pick.h"
#include "ui/common/coalesced_call.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPlainTextEdit;
class QVBoxLayout;

namespace tarvolin {

class ElidedLabel;
class L10n;
class PersonActions;
class Workspace;

// Why the user's games are not counted, the first that holds.
enum class PickExclusion { NotCounted, NotLinked, NoImport, NoPicking, Importing, Stale };
// `link` is none when asking for it failed.
PickExclusion exclusionOf(const std::optional<SteamLink> &link, const QDateTime &now);
QString exclusionText(const L10n &l10n, PickExclusion exclusion);

// The line beside the faces: who agreed, or how many are counted and who is out.
QString pickStatus(const L10n &l10n, const PartyMatch &match, const QString &me,
                   const std::function<QString(const QString &)> &nameOf);

// The text channel of the room's server that its invitations go to.
std::optional<Channel> pickTarget(const Workspace &workspace, const QString &roomId);

class GamePick : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        Channel channel;
        std::function<void()> onClose;                          // closes the room panel
        std::function<void(const QString &)> onOpenGame;        // none: games open nothing
        std::function<void()> onConnections;                    // none: no "Connections" button
    };
    GamePick(Workspace &workspace, Inputs inputs, QWidget *parent = nullptr);
    ~GamePick() override;

    PartyPick &pick() { return m_pick; }
    std::optional<QString> offered() const { return m_gameId; }
    QPlainTextEdit *message() const { return m_message; }

    // Enters the offer view for the game.
    void offer(const QString &gameId, const QString &title);
    void cancelOffer();
    void send();

private:
    // Rebuilds once the event that asked has ended: the pressed control goes with the rebuild.
    void changed();
    void rebuild();
    void pickView(QVBoxLayout *column);
    void draftView(QVBoxLayout *column);
    void whyExcluded(QVBoxLayout *column);
    void askWhy();
    QCoro::Task<> sending(Channel target, QString text, QString gameId);
    QWidget *text(const QString &text, bool small = false);

    Workspace &m_ws;
    Inputs m_in;
    PartyPick m_pick;
    ElidedLabel *m_title;
    QWidget *m_body = nullptr;
    QPlainTextEdit *m_message;
    std::optional<QString> m_gameId;
    bool m_sending = false;
    bool m_failed = false;
    CoalescedCall m_rebuildLater{this, [this] { rebuild(); }};
    // The user's Steam link behind the exclusion line: asked once until the next choice.
    enum class Why { Unasked, Asking, Known, Failed };
    Why m_why = Why::Unasked;
    std::optional<SteamLink> m_link;
    TaskScope m_tasks;
    TaskScope m_whyTasks;
};

// Shows the room's game pick in the room panel; completes once the panel closed.
struct GamePickHooks
{
    std::function<void(const QString &)> onOpenGame;
    std::function<void()> onConnections;
    // Opens a person's profile; none leaves the faces of join requests without a tap.
    PersonActions *people = nullptr;
};
QCoro::Task<> openGamePick(QWidget *context, Channel channel, Workspace &workspace, GamePickHooks hooks = {});

} // namespace tarvolin
