// The rules that pick the content pane, the side panel and the trailing drawer, and the two keys'
// modifiers, as tables.
#include "state/store/place.h"
#include "ui/shell/pane_rules.h"
#include "ui/shell/shell_shortcuts.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using Page = Place::Page;

// Feeds hand-built window states to the rules that choose the panes and compares the answers with
// a table. Each row starts from home() or server(), has single inputs changed through with(), and
// names the content pane, side panel and drawer expected for that one state. The three rules are
// asked separately about the same inputs, so a row also shows that their answers fit together.
// Smaller tests below cover the members toggle, the narrow layout and the shortcut keys. No window
// is created anywhere here, so a failure points at a rule and not at the layout code.
struct Case
{
    const char *name;
    PaneInputs in;
    ContentPane content;
    SidePanel side;
    Drawer drawer;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

// Sets no width, so rows for the middle band rely on the default of PaneInputs and wide rows set
// in.wide themselves.
PaneInputs home(Page page = Page::Chat)
{
    PaneInputs in;
    in.home = true;
    in.page = page;
    return in;
}

// A server with a text channel open, wide unless told otherwise. Voice rows add voiceChannel on
// top of it.
PaneInputs server(bool wide = true)
{
    PaneInputs in;
    in.channelOpen = true;
    in.wide = wide;
    return in;
}

// The inputs come in by value, so a change touches this row's copy alone and the helpers can be
// nested freely inside the table.
template<typename F>
PaneInputs with(PaneInputs in, F change)
{
    change(in);
    return in;
}

const SidePanel kNoSide{};
const Drawer kNoDrawer{};
// Each value pairs a kind with a width in pixels. The members list is 240 wide inline but 280 as a
// drawer, so the two constants are not interchangeable.
const SidePanel kMembers{SidePanelKind::Members, 240};
const SidePanel kRoomChat{SidePanelKind::RoomChat, 380};
const Drawer kMemberDrawer{DrawerKind::Members, 280};
const Drawer kProfileDrawer{DrawerKind::DmProfile, 320};

// Neighbouring rows differ in few inputs, which pins down what decides. For example
// room_chat_middle and room_chat_wide differ in the width: the chat first replaces the room as
// content, then moves to a 380 side panel while the room returns. find_teams_over_open_chat shows
// a page winning over an open channel.
const Case kCases[] = {
    {"team_room", with(home(Page::TeamRoom), [](auto &in) { in.teamRoom = true; in.wide = true; }),
     ContentPane::TeamRoom, kNoSide, kNoDrawer},
    {"team_room_chat_middle",
     with(home(Page::TeamRoom), [](auto &in) { in.teamRoom = true; in.channelOpen = true; in.voiceChannel = true; in.roomChat = true; }),
     ContentPane::TeamRoomChat, kNoSide, kNoDrawer},
    {"team_room_chat_wide",
     with(home(Page::TeamRoom), [](auto &in) { in.teamRoom = true; in.channelOpen = true; in.voiceChannel = true; in.roomChat = true; in.wide = true; }),
     ContentPane::TeamRoom, kRoomChat, kNoDrawer},
    {"team_page_without_room", home(Page::TeamRoom), ContentPane::Friends, kNoSide, kNoDrawer},
    {"find_teams_over_open_chat",
     with(home(Page::FindTeams), [](auto &in) { in.channelOpen = true; }),
     ContentPane::FindTeams, kNoSide, kNoDrawer},
    {"requests", home(Page::Requests), ContentPane::Requests, kNoSide, kNoDrawer},
    {"saved", home(Page::Saved), ContentPane::Saved, kNoSide, kNoDrawer},
    {"friends", with(home(), [](auto &in) { in.wide = true; }), ContentPane::Friends, kNoSide, kNoDrawer},
    {"direct_wide",
     with(home(), [](auto &in) { in.channelOpen = true; in.partner = true; in.wide = true; }),
     ContentPane::Chat, SidePanel{SidePanelKind::DmProfile, 320}, kNoDrawer},
    {"direct_middle", with(home(), [](auto &in) { in.channelOpen = true; in.partner = true; }),
     ContentPane::Chat, kNoSide, kProfileDrawer},
    {"group_wide", with(home(), [](auto &in) { in.channelOpen = true; in.group = true; in.wide = true; }),
     ContentPane::Chat, SidePanel{SidePanelKind::GroupMembers, 320}, kNoDrawer},
    {"group_middle", with(home(), [](auto &in) { in.channelOpen = true; in.group = true; }),
     ContentPane::Chat, kNoSide, kNoDrawer},
    {"direct_members_hidden",
     with(home(), [](auto &in) { in.channelOpen = true; in.partner = true; in.wide = true; in.membersShown = false; }),
     ContentPane::Chat, kNoSide, kNoDrawer},
    {"server_games", with(server(), [](auto &in) { in.page = Page::ServerGames; }),
     ContentPane::ServerGames, kNoSide, kNoDrawer},
    {"server_games_middle", with(server(false), [](auto &in) { in.page = Page::ServerGames; }),
     ContentPane::ServerGames, kNoSide, kMemberDrawer},
    {"session", with(server(), [](auto &in) { in.page = Page::Session; in.session = true; }),
     ContentPane::Session, kNoSide, kNoDrawer},
    {"room_chat_middle", with(server(false), [](auto &in) { in.voiceChannel = true; in.roomChat = true; }),
     ContentPane::RoomChat, kNoSide, kMemberDrawer},
    {"room_chat_wide", with(server(), [](auto &in) { in.voiceChannel = true; in.roomChat = true; }),
     ContentPane::VoiceRoom, kRoomChat, kNoDrawer},
    {"room_chat_wide_members_hidden",
     with(server(), [](auto &in) { in.voiceChannel = true; in.roomChat = true; in.membersShown = false; }),
     ContentPane::VoiceRoom, kRoomChat, kNoDrawer},
    {"voice_room", with(server(), [](auto &in) { in.voiceChannel = true; }), ContentPane::VoiceRoom,
     kMembers, kNoDrawer},
    {"text_wide", server(), ContentPane::Chat, kMembers, kNoDrawer},
    {"text_wide_members_hidden", with(server(), [](auto &in) { in.membersShown = false; }),
     ContentPane::Chat, kNoSide, kNoDrawer},
    {"text_middle", server(false), ContentPane::Chat, kNoSide, kMemberDrawer},
};

class PaneRules : public testing::TestWithParam<Case>
{
};

} // namespace

TEST_P(PaneRules, PickThePanesInOrder)
{
    const Case &c = GetParam();
    // EXPECT rather than ASSERT, so one run reports every rule that disagrees with the row.
    EXPECT_EQ(pane_rules::content(c.in), c.content);
    EXPECT_EQ(pane_rules::side(c.in), c.side);
    EXPECT_EQ(pane_rules::drawer(c.in), c.drawer);
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shell, PaneRules, testing::ValuesIn(kCases),
                         [](const auto &param) { return std::string(param.param.name); });

// server() sets neither partner nor group and is still offered the toggle; on home one of the two
// is needed.
TEST(PaneRules, MembersToggleIsOfferedExceptOnHomeWithoutAPersonOrGroup)
{
    EXPECT_TRUE(pane_rules::offersMembers(server()));
    EXPECT_TRUE(pane_rules::offersMembers(with(home(), [](auto &in) { in.partner = true; })));
    EXPECT_TRUE(pane_rules::offersMembers(with(home(), [](auto &in) { in.group = true; })));
    EXPECT_FALSE(pane_rules::offersMembers(home()));
}

TEST(PaneRules, NarrowContentAloneNeedsTheFlagAndAPlace)
{
    EXPECT_TRUE(pane_rules::contentAlone(true, server()));
    EXPECT_TRUE(pane_rules::contentAlone(true, home()));   // home's pages need no channel
    EXPECT_FALSE(pane_rules::contentAlone(false, server()));
    // Neither home nor an open channel, so the flag has nothing to show alone.
    PaneInputs nothing;
    EXPECT_FALSE(pane_rules::contentAlone(true, nothing));
}

TEST(ShellShortcuts, FireOnlyWithExactlyTheirModifier)
{
    // Control and Meta each work alone, but not together or with Shift or Alt. The keypad flag
    // tells where a key sits and is not a held modifier, so it must not block a match.
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        ShellShortcut expected;
    } cases[] = {
        {Qt::Key_K, Qt::ControlModifier, ShellShortcut::Switcher},
        {Qt::Key_K, Qt::MetaModifier, ShellShortcut::Switcher},
        {Qt::Key_F, Qt::ControlModifier, ShellShortcut::Search},
        {Qt::Key_F, Qt::MetaModifier, ShellShortcut::Search},
        {Qt::Key_K, Qt::ControlModifier | Qt::KeypadModifier, ShellShortcut::Switcher},
        {Qt::Key_K, Qt::NoModifier, ShellShortcut::None},
        {Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, ShellShortcut::None},
        {Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, ShellShortcut::None},
        {Qt::Key_K, Qt::ControlModifier | Qt::MetaModifier, ShellShortcut::None},
        {Qt::Key_F, Qt::MetaModifier | Qt::ShiftModifier, ShellShortcut::None},
        {Qt::Key_F, Qt::AltModifier, ShellShortcut::None},
        {Qt::Key_J, Qt::ControlModifier, ShellShortcut::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shellShortcut(c.key, c.modifiers), c.expected)
            << c.key << " " << c.modifiers.toInt();
}

} // namespace tarvolin
