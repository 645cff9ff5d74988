// RoomHeader: the head of a voice room: the channel's name, "Voice" with the head count, the
// phase of the user's connection while in the room, and the back, chat and members actions.
#pragma once

#include "api/models/channel.h"
#include "design_system/palette.h"
#include "ui/game_pick/game_pick.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace tarvolin {

class Voice;
class Workspace;

struct RoomToggles
{
    std::function<void()> back;            // none: no back button
    std::function<void()> toggleMembers;   // none: no members button
    std::function<void()> toggleChat;      // none: no chat button
    bool membersShown = false;
    bool chatShown = false;
};

// What the header says: the count and the phase with its colour (none outside the room).
struct RoomHeading
{
    QString count;
    QString phase;
    QColor TarvolinPalette::*phaseColour = nullptr;

    friend bool operator==(const RoomHeading &, const RoomHeading &) = default;
};

// What the header shows of the room's team search and games.
struct RoomHeaderGames
{
    GamePickHooks hooks;
    QWidget *room = nullptr;   // the room's page, which the room panels stand by
    bool showName = true;      // the status names the game
    int width = 0;             // the header's width
};

class RoomHeader : public QWidget
{
    Q_OBJECT

public:
    RoomHeader(Workspace &store, Voice &voice, const Channel &channel, const RoomToggles &toggles,
               const RoomHeaderGames &games = {}, QWidget *parent = nullptr);

    // The header's width bands over the text scale: the status from 560, the toggle from 720.
    static bool showsStatus(int width, double scale) { return width >= 560 * scale; }
    static bool showsToggle(int width, double scale) { return width >= 720 * scale; }
    // The games button's label: "What to play" or "Games", with the status when narrow.
    static QString gamesLabel(const Workspace &store, const Voice &voice, const Channel &channel, bool narrow);

    static RoomHeading headingOf(const Workspace &store, const Voice &voice, const Channel &channel);
    // The chat button's label, and its badge: a count (mentions) or a dot (unread).
    struct ChatLook
    {
        QString label;
        int mentions = 0;
        bool dot = false;
    };
    static ChatLook chatLookOf(const Workspace &store, const Channel &channel, bool chatShown);
};

} // namespace tarvolin
