// RoomHeader: the head of a voice room: the channel's name, "Voice" with the head count, the
// phase of the user's connection while in the room, and the back, chat and members actions.
#pragma once

#include "api/models/channel.h"
#include "design_system/palette.h"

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

class RoomHeader : public QWidget
{
    Q_OBJECT

public:
    RoomHeader(Workspace &store, Voice &voice, const Channel &channel, const RoomToggles &toggles,
               QWidget *parent = nullptr);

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
