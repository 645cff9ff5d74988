// What a voice room shows of its team search and games: which of team sessions and the game pick
// it offers, the one-line search status with its colour, the leader's start and stop control as
// an icon and as a button, the status in the room's header, and what the games button opens.
#pragma once

#include "api/models/channel.h"
#include "design_system/palette.h"
#include "ui/game_pick/game_pick.h"

#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>

namespace tarvolin {

class GameSearch;
class L10n;
class VoiceEngine;
class Workspace;

// Which of the two a room offers; neither unless the user is in its voice.
struct RoomOffers
{
    bool sessions = false;
    bool pick = false;
    bool operator==(const RoomOffers &) const = default;
};
RoomOffers roomGames(const Workspace &workspace, const VoiceEngine *voice, const QString &roomId);

// The room's search status: a text, possibly empty, and its colour (none: the caller's own).
struct SearchLine
{
    QString text;
    QColor TarvolinPalette::*colour = nullptr;
};
SearchLine searchLine(const L10n &l10n, const GameSearch &search, const QString &me,
                      const QStringList &present, qint64 limit);

// The leader's start and stop control: none, a wait, or the action it offers.
enum class SearchControl { None, Busy, Stop, Start };
SearchControl searchControl(const GameSearch &search, const QStringList &present, qint64 limit);

// The control as an icon action (a spinner while busy); null when there is none.
QWidget *searchToggleIcon(Workspace &workspace, GameSearch &search, const Channel &room, QWidget *parent = nullptr);

// The control as a button for the room's header; shown to the leader only.
class SearchToggle : public QWidget
{
    Q_OBJECT

public:
    SearchToggle(Workspace &workspace, GameSearch &search, const Channel &room, QWidget *parent = nullptr);
    SearchControl control() const { return m_control; }

private:
    SearchControl m_control = SearchControl::None;
};

// The game's mark, its name when asked for, and the status, as one button.
class SearchStatus : public QPushButton
{
    Q_OBJECT

public:
    SearchStatus(Workspace &workspace, const GameSearch &search, const Channel &room, std::function<void()> onTap,
                 bool showName, QWidget *parent = nullptr);

    QString line() const { return m_line; }
    QSize sizeHint() const override;

private:
    QString m_line;
};

// What the room panels and dialogs need of the shell.
struct RoomGamesContext
{
    Workspace &workspace;
    VoiceEngine *voice = nullptr;
    GamePickHooks hooks;
};

// The games button: the room's search panel when the room keeps a search, else the game pick,
// the find-players dialog, or a menu of both, by what the room offers.
QCoro::Task<> openRoomGames(QWidget *button, QWidget *room, Channel channel, RoomGamesContext context);

} // namespace tarvolin
