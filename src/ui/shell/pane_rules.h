// Which panes the main window shows for the user's place and the width band: the content pane,
// the side panel beside it on wide windows and the trailing drawer of the narrower ones.
#pragma once

#include "state/store/place.h"

namespace tarvolin {

class Workspace;

// What the choice depends on, read from the store at each layout.
struct PaneInputs
{
    bool home = false;
    Place::Page page = Place::Page::Chat;
    bool teamRoom = false;        // the store holds the team's room channel
    bool channelOpen = false;     // a channel or conversation is open
    bool voiceChannel = false;    // the open channel is a voice channel
    bool roomChat = false;        // the open voice channel shows its text chat
    bool session = false;         // a game session of the server is open
    bool partner = false;         // home, in a one-to-one conversation with someone
    bool group = false;           // home, in a group conversation
    bool wide = false;
    bool membersShown = true;

    static PaneInputs of(const Workspace &store, bool wide, bool membersShown);
};

enum class ContentPane {
    TeamRoom,       // the team's voice room
    TeamRoomChat,   // its text chat in place of the room
    FindTeams,
    Requests,
    Saved,
    Friends,
    ServerGames,
    Session,
    RoomChat,       // a voice channel's text chat in place of the room
    VoiceRoom,
    Chat,
};

enum class SidePanelKind { None, RoomChat, Members, DmProfile, GroupMembers };
enum class DrawerKind { None, Members, DmProfile };

struct SidePanel
{
    SidePanelKind kind = SidePanelKind::None;
    int width = 0;
    bool operator==(const SidePanel &) const = default;
};

struct Drawer
{
    DrawerKind kind = DrawerKind::None;
    int width = 0;
    bool operator==(const Drawer &) const = default;
};

namespace pane_rules {
inline constexpr int roomChatWidth = 380;
inline constexpr int membersWidth = 240;
inline constexpr int personWidth = 320;
inline constexpr int membersDrawerWidth = 280;

ContentPane content(const PaneInputs &in);
SidePanel side(const PaneInputs &in);
Drawer drawer(const PaneInputs &in);
// Whether the chat pane offers a members toggle.
bool offersMembers(const PaneInputs &in);
// Narrow windows: the content pane alone in place of the rail and the sidebar.
bool contentAlone(bool channelOpened, const PaneInputs &in);
}  // namespace pane_rules

} // namespace tarvolin
