/*
 * Reads the user's place into plain facts, then picks the panes from those facts alone.
 * PaneInputs::of does the reading of the store; the functions in pane_rules touch nothing else, so
 * equal inputs give equal panes. Their tests run in order and the first match wins, which makes
 * the order the priority.
 */
#include "ui/shell/pane_rules.h"

#include "state/store/account.h"
#include "state/store/place.h"
#include "state/store/workspace.h"

namespace tarvolin {

PaneInputs PaneInputs::of(const Workspace &store, bool wide, bool membersShown)
{
    const Place &place = store.place();
    PaneInputs in;
    in.home = place.home();
    in.page = place.page();
    in.teamRoom = place.teamRoom().has_value();
    in.channelOpen = place.channelId().has_value();
    const std::optional<Channel> open = place.channel();
    // Without a channel object this stays false even if a channel id is set, and content then ends
    // at Chat.
    in.voiceChannel = open && open->kind == ChannelKind::Voice;
    in.roomChat = in.voiceChannel && place.roomChat();
    in.session = place.sessionId().has_value();
    if (in.home) {
        if (const Conversation *conversation = place.conversation()) {
            in.group = conversation->group;
            in.partner = conversation->other(store.account().me().id) != nullptr;
        }
    }
    in.wide = wide;
    in.membersShown = membersShown;
    return in;
}

namespace pane_rules {

ContentPane content(const PaneInputs &in)
{
    using Page = Place::Page;
    // A TeamRoom page without the room's channel falls through: with no channel open it ends at
    // Friends.
    if (in.home && in.page == Page::TeamRoom && in.teamRoom)
        return in.roomChat && !in.wide ? ContentPane::TeamRoomChat : ContentPane::TeamRoom;
    if (in.home && in.page == Page::FindTeams)
        return ContentPane::FindTeams;
    if (in.home && !in.channelOpen) {
        if (in.page == Page::Requests)
            return ContentPane::Requests;
        if (in.page == Page::Saved)
            return ContentPane::Saved;
        return ContentPane::Friends;
    }
    // Tested before the session, so the games page wins while a session is open.
    if (!in.home && in.page == Page::ServerGames)
        return ContentPane::ServerGames;
    if (!in.home && in.session)
        return ContentPane::Session;
    // With the room's chat on, a narrow window gets RoomChat here and no side panel; a wide one
    // gets VoiceRoom here and the chat from side().
    if (in.roomChat && !in.wide)
        return ContentPane::RoomChat;
    if (in.voiceChannel)
        return ContentPane::VoiceRoom;
    return ContentPane::Chat;
}

SidePanel side(const PaneInputs &in)
{
    if (!in.home && (in.page == Place::Page::ServerGames || in.session))
        return {};
    // Comes before the membersShown test, so hiding the members leaves the room's chat in place.
    if (in.roomChat && in.wide)
        return {SidePanelKind::RoomChat, roomChatWidth};
    if (!in.wide || !in.membersShown)
        return {};
    if (!in.home)
        return {SidePanelKind::Members, membersWidth};
    if (in.partner)
        return {SidePanelKind::DmProfile, personWidth};
    if (in.group)
        return {SidePanelKind::GroupMembers, personWidth};
    return {};
}

Drawer drawer(const PaneInputs &in)
{
    if (in.wide)
        return {};
    // A group conversation has no drawer, though on wide windows it has a side panel.
    if (in.home)
        return in.partner ? Drawer{DrawerKind::DmProfile, personWidth} : Drawer{};
    return {DrawerKind::Members, membersDrawerWidth};
}

bool offersMembers(const PaneInputs &in)
{
    return !(in.home && !in.partner && !in.group);
}

bool contentAlone(bool channelOpened, const PaneInputs &in)
{
    // At home it holds without an open channel too, as for the friends page.
    return channelOpened && (in.channelOpen || in.home);
}

}  // namespace pane_rules

} // namespace tarvolin
