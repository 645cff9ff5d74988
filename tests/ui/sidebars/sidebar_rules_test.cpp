// The rules of the sidebars that need no store: channel grouping, which mark ends a row, the
// hover actions, the entries of the channel, server and voice menus by permission, and how the
// places at hand change.
#include "ui/sidebars/at_hand.h"
#include "ui/sidebars/channel_grouping.h"
#include "ui/sidebars/sidebar_menus.h"
#include "ui/sidebars/sidebar_row.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Checks the sidebar rules as plain functions from values to values, with no store and no widget.
// Most rules have a table of cases, a parameterised test that turns one case into a call, and an
// expected result that includes the order of its entries. channel() supplies the channels the
// rules read, loose and at position 0 unless told otherwise. Channel groups and voice menus are
// flattened to short strings by the shapeOf overloads, while the other results are compared as
// they are. The tests share only constant tables, so they can run in any order.
Channel channel(const char *id, ChannelKind kind, std::optional<QString> parent = std::nullopt, qint64 position = 0)
{
    Channel made;
    made.id = QString::fromLatin1(id);
    made.name = u'c' + made.id;
    made.kind = kind;
    made.parentId = std::move(parent);
    made.position = position;
    return made;
}

constexpr auto Cat = ChannelKind::Category;
constexpr auto Txt = ChannelKind::Text;
constexpr auto Vc = ChannelKind::Voice;

// "-:A,B|C1:|C2:D" : the loose group, then each category with its channels.
QString shapeOf(const QList<ChannelGroup> &groups)
{
    QStringList parts;
    for (const ChannelGroup &group : groups) {
        QStringList ids;
        for (const Channel &member : group.channels)
            ids << member.id;
        // A group without a category is written "-", and a category without channels keeps its
        // colon, as in "C2:". An empty category thus differs from one that is left out.
        parts << (group.category ? group.category->id : QStringLiteral("-")) + u':' + ids.join(u',');
    }
    return parts.join(u'|');
}

// The order of channels is part of the input, because it decides between equal positions.
struct GroupCase
{
    const char *name;
    QList<Channel> channels;
    const char *shape;
};

// The loose group comes first and is left out when empty, while an empty category keeps its group.
// In the missing category case the parent "gone" is not in the list, so O joins A in the loose
// group, in list order: "-:O,A|C1:B". With all positions at 1, X and Z go to C1 and Y to C2, each
// in the order listed.
const GroupCase kGroups[] = {
    {"loose_first_then_categories",
     {channel("A", Txt), channel("C1", Cat), channel("B", Txt, "C1"), channel("C2", Cat)},
     "-:A|C1:B|C2:"},
    {"no_loose_channels_starts_with_a_category",
     {channel("C1", Cat), channel("B", Txt, "C1"), channel("V", Vc, "C1")},
     "C1:B,V"},
    {"a_channel_of_a_missing_category_is_listed_loose",
     {channel("C1", Cat), channel("B", Txt, "C1"), channel("O", Txt, "gone"), channel("A", Txt)},
     "-:O,A|C1:B"},
    {"only_orphans", {channel("O", Vc, "gone")}, "-:O"},
    {"equal_positions_keep_the_list_order",
     {channel("C1", Cat, {}, 1), channel("C2", Cat, {}, 1), channel("Y", Txt, "C2", 1), channel("X", Txt, "C1", 1),
      channel("Z", Txt, "C1", 1)},
     "C1:X,Z|C2:Y"},
    {"empty_categories_keep_their_groups", {channel("C1", Cat), channel("C2", Cat)}, "C1:|C2:"},
    {"nothing", {}, ""},
};

class Grouping : public testing::TestWithParam<GroupCase> {};

TEST_P(Grouping, ListsEveryChannelOnceUnderItsCategory)
{
    EXPECT_EQ(shapeOf(grouped(GetParam().channels)), QString::fromLatin1(GetParam().shape));
}

INSTANTIATE_TEST_SUITE_P(Sidebars, Grouping, testing::ValuesIn(kGroups), CaseName());

// One shape serves three kinds of row, so some fields go unread: the draft for voice rows, the
// hover actions for conversations and extra for text rows.
struct MarkCase
{
    const char *name;
    SidebarRow::Kind kind;
    int mentions;
    bool actions;   // hover actions shown
    bool draft;
    bool extra;     // voice: limited; conversation: a call under way
    RowMark expected;
};

// The order differs by kind. Text goes mention, hover, draft; voice goes hover, mention, count;
// conversations go mention, call, draft. So a hovered text row with 2 mentions ends in the badge,
// while a hovered voice row with 3 mentions ends in the actions.
const MarkCase kMarks[] = {
    {"text_mention_beats_hover", SidebarRow::Kind::Text, 2, true, true, false, RowMark::Badge},
    {"text_hover_beats_draft", SidebarRow::Kind::Text, 0, true, true, false, RowMark::Actions},
    {"text_draft", SidebarRow::Kind::Text, 0, false, true, false, RowMark::Draft},
    {"text_nothing", SidebarRow::Kind::Text, 0, false, false, false, RowMark::None},
    {"voice_hover_beats_mention", SidebarRow::Kind::Voice, 3, true, false, true, RowMark::Actions},
    {"voice_mention_beats_count", SidebarRow::Kind::Voice, 3, false, false, true, RowMark::Badge},
    {"voice_count_with_a_limit", SidebarRow::Kind::Voice, 0, false, false, true, RowMark::Count},
    {"voice_without_a_limit", SidebarRow::Kind::Voice, 0, false, false, false, RowMark::None},
    {"conversation_mention_beats_call", SidebarRow::Kind::Conversation, 1, false, true, true, RowMark::Badge},
    {"conversation_call_beats_draft", SidebarRow::Kind::Conversation, 0, false, true, true, RowMark::Phone},
    {"conversation_draft", SidebarRow::Kind::Conversation, 0, false, true, false, RowMark::Draft},
};

class Marks : public testing::TestWithParam<MarkCase> {};

TEST_P(Marks, TheFirstThatAppliesEndsTheRow)
{
    const MarkCase &c = GetParam();
    // voiceMark takes the hover flag before the mentions and the other two take the mentions
    // first. C++ converts between bool and int silently, so the compiler would not catch a swap.
    // Any kind other than Text and Voice falls to conversationMark, and a new kind in the table
    // needs a branch of its own.
    const RowMark mark = c.kind == SidebarRow::Kind::Text    ? textMark(c.mentions, c.actions, c.draft)
                         : c.kind == SidebarRow::Kind::Voice ? voiceMark(c.actions, c.mentions, c.extra)
                                                             : conversationMark(c.mentions, c.extra, c.draft);
    EXPECT_EQ(mark, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sidebars, Marks, testing::ValuesIn(kMarks), CaseName());

// Selected and hovered are separate inputs because they reveal different actions: a hovered voice
// row offers the chat and a selected one does not.
struct HoverCase
{
    const char *name;
    SidebarRow::Kind kind;
    bool manage, invite, chat, selected, hovered;
    QList<RowAction> expected;
};

// The rights decide what may appear, and hover or selection decides when. A category shows Create
// even at rest and adds Settings, in front of it, on hover. A person row has no actions even with
// all the rights set.
const HoverCase kHovers[] = {
    {"voice_hovered_shows_all", SidebarRow::Kind::Voice, true, true, true, false, true,
     {RowAction::Chat, RowAction::Invite, RowAction::Settings}},
    {"voice_selected_shows_no_chat", SidebarRow::Kind::Voice, true, true, true, true, false,
     {RowAction::Invite, RowAction::Settings}},
    {"text_selected_shows_settings", SidebarRow::Kind::Text, true, false, false, true, false, {RowAction::Settings}},
    {"text_without_rights_shows_none", SidebarRow::Kind::Text, false, false, false, true, true, {}},
    {"category_keeps_its_create_action", SidebarRow::Kind::Category, true, false, false, false, false,
     {RowAction::Create}},
    {"category_hovered", SidebarRow::Kind::Category, true, false, false, false, true,
     {RowAction::Settings, RowAction::Create}},
    {"person_rows_have_none", SidebarRow::Kind::Person, true, true, true, false, true, {}},
};

class Hovers : public testing::TestWithParam<HoverCase> {};

TEST_P(Hovers, FollowRightsHoverAndSelection)
{
    const HoverCase &c = GetParam();
    SidebarRow row;
    row.kind = c.kind;
    row.canManage = c.manage;
    // One flag of the case sets both rights, so a category with manage may be edited and may also
    // have channels created in it.
    row.canCreate = c.manage;
    row.canInvite = c.invite;
    row.hasChat = c.chat;
    row.look.selected = c.selected;
    // Selection travels inside the row, while hover is passed beside it.
    EXPECT_EQ(hoverActions(row, c.hovered), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sidebars, Hovers, testing::ValuesIn(kHovers), CaseName());

using A = ChannelAct;

// The outer list holds the groups of the menu and each inner list the entries of one group, so an
// entry in the wrong group fails as surely as a missing one.
struct ChannelMenuCase
{
    const char *name;
    ChannelKind kind;
    bool invite, manage;
    QList<QList<ChannelAct>> expected;
};

// Delete stands in a group of its own. The right to invite adds Invite and CopyLink to a voice
// channel but nothing to a text channel or a category. A category without the right to manage
// gives no groups at all, rather than one empty group.
const ChannelMenuCase kChannelMenus[] = {
    {"text_without_rights", Txt, false, false, {{A::Favorite, A::Notify}}},
    {"text_manager", Txt, true, true, {{A::Favorite, A::Settings, A::Notify}, {A::Delete}}},
    {"voice_inviter", Vc, true, false, {{A::Enter, A::Invite, A::CopyLink}, {A::Notify}}},
    {"voice_plain", Vc, false, false, {{A::Enter}, {A::Notify}}},
    {"category_manager", Cat, true, true, {{A::Settings}, {A::Delete}}},
    {"category_without_rights", Cat, true, false, {}},
};

class ChannelMenus : public testing::TestWithParam<ChannelMenuCase> {};

TEST_P(ChannelMenus, HoldTheEntriesTheRightsAllow)
{
    const ChannelMenuCase &c = GetParam();
    const Channel shown = channel("1", c.kind);
    // The second argument is true for the voice cases alone, the same cases that expect Enter.
    EXPECT_EQ(channelActs(shown, c.kind == Vc, c.invite, c.manage), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sidebars, ChannelMenus, testing::ValuesIn(kChannelMenus), CaseName());

TEST(ChannelMenuTexts, NameCategoriesAndTheAtHandState)
{
    // The kind chooses between "category" and "channel" in the wording. The last argument is the
    // at hand state, which turns the Favorite entry from keeping into removing.
    EXPECT_EQ(channelActLabel(A::Settings, channel("1", Cat), false), u"Edit category");
    EXPECT_EQ(channelActLabel(A::Delete, channel("1", Cat), false), u"Delete category");
    EXPECT_EQ(channelActLabel(A::Delete, channel("1", Txt), false), u"Delete channel");
    EXPECT_EQ(channelActLabel(A::Favorite, channel("1", Txt), false), u"Keep at hand");
    EXPECT_EQ(channelActLabel(A::Favorite, channel("1", Txt), true), u"Remove from at hand");
}

using S = ServerAct;

// Settings is an input of its own, passed to serverActs beside the permissions and not worked out
// from them here.
struct ServerMenuCase
{
    const char *name;
    WireSet<Permission> permissions;
    bool owner, official, settings;
    QList<QList<ServerAct>> expected;
};

// Channel follows ManageChannels and Settings follows the flag, so KickBan with the flag gives
// Settings alone. The last group depends on who looks: a member gets Report and Leave, a member of
// an official server gets Note instead, and an owner gets neither, official or not.
const ServerMenuCase kServerMenus[] = {
    {"plain_member", {}, false, false, false, {{S::Notify, S::HideMuted}, {S::Report, S::Leave}}},
    {"inviter", {Permission::Invite}, false, false, false, {{S::Invite, S::Notify, S::HideMuted}, {S::Report, S::Leave}}},
    {"channel_manager", {Permission::ManageChannels}, false, false, true,
     {{S::Notify, S::HideMuted}, {S::Channel, S::Settings}, {S::Report, S::Leave}}},
    {"settings_without_channels", {Permission::KickBan}, false, false, true,
     {{S::Notify, S::HideMuted}, {S::Settings}, {S::Report, S::Leave}}},
    {"owner_sees_neither_leave_nor_note", {Permission::Invite, Permission::ManageChannels}, true, false, true,
     {{S::Invite, S::Notify, S::HideMuted}, {S::Channel, S::Settings}}},
    {"official_ends_with_the_note", {}, false, true, false, {{S::Notify, S::HideMuted}, {S::Note}}},
    {"official_owner", {}, true, true, true, {{S::Notify, S::HideMuted}, {S::Settings}}},
};

class ServerMenus : public testing::TestWithParam<ServerMenuCase> {};

TEST_P(ServerMenus, HoldTheEntriesTheRightsAllow)
{
    const ServerMenuCase &c = GetParam();
    GuildView view;
    view.guild.id = QStringLiteral("5");
    // The viewer is account "1" in every case, so ownership comes down to whether the server's
    // owner id equals it.
    view.guild.ownerId = c.owner ? QStringLiteral("1") : QStringLiteral("9");
    view.guild.official = c.official;
    view.permissions = c.permissions;
    EXPECT_EQ(serverActs(view, QStringLiteral("1"), c.settings), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sidebars, ServerMenus, testing::ValuesIn(kServerMenus), CaseName());

// "volume|sounds|move:V2,move:V3|disconnect"
QString shapeOf(const QList<QList<VoiceMenuEntry>> &groups)
{
    QStringList parts;
    for (const QList<VoiceMenuEntry> &group : groups) {
        QStringList entries;
        for (const VoiceMenuEntry &entry : group) {
            // There is no default branch: a kind that is not listed would add nothing to the
            // string, so a new kind needs a case here.
            switch (entry.kind) {
            case VoiceMenuEntry::Kind::Volume:
                entries << QStringLiteral("volume");
                break;
            case VoiceMenuEntry::Kind::Sounds:
                entries << QStringLiteral("sounds");
                break;
            case VoiceMenuEntry::Kind::Move:
                // The one entry written with its target, since a menu can hold several moves that
                // differ only in their channel.
                entries << QStringLiteral("move:") + entry.channelId;
                break;
            case VoiceMenuEntry::Kind::Disconnect:
                entries << QStringLiteral("disconnect");
                break;
            }
        }
        parts << entries.join(u',');
    }
    return parts.join(u'|');
}

// otherHere is false both for one's own row and for someone in another place; the rule does not
// tell these two apart.
struct VoiceMenuCase
{
    const char *name;
    bool canMove, otherHere;
    const char *shape;
};

// Volume and sounds depend on otherHere alone, moves and disconnect on the right to move members.
// With neither, the menu is empty.
const VoiceMenuCase kVoiceMenus[] = {
    {"moderator_for_someone_here", true, true, "volume|sounds|move:V2,move:V3|disconnect"},
    {"moderator_for_themselves", true, false, "move:V2,move:V3|disconnect"},
    {"member_for_someone_here", false, true, "volume|sounds"},
    {"member_for_someone_elsewhere", false, false, ""},
};

class VoiceMenus : public testing::TestWithParam<VoiceMenuCase> {};

TEST_P(VoiceMenus, OfferVolumeHereAndMovesToModerators)
{
    const VoiceMenuCase &c = GetParam();
    GuildView view;
    if (c.canMove)
        view.permissions.insert(Permission::MoveMembers);
    // From V1 only V2 and V3 are offered: the text channel T and the category C cannot be moved
    // to, and V1 is the channel the person is already in.
    view.channels = {channel("T", Txt), channel("V1", Vc), channel("V2", Vc), channel("C", Cat), channel("V3", Vc)};
    EXPECT_EQ(shapeOf(voiceMenu(view, QStringLiteral("V1"), c.otherHere)), QString::fromLatin1(c.shape));
}

INSTANTIATE_TEST_SUITE_P(Sidebars, VoiceMenus, testing::ValuesIn(kVoiceMenus), CaseName());

// replaced is the place chosen to give way, or nullopt when no choice was made.
struct AtHandCase
{
    const char *name;
    QStringList places;
    const char *id;
    std::optional<QString> replaced;
    QStringList expected;
};

// Has to stand above kAtHand, which copies it while being initialised; within one source file that
// happens from top to bottom.
const QStringList kEight{"1", "2", "3", "4", "5", "6", "7", "8"};

// Only the first eight stored places count. With "10" stored ninth, toggling "10" is an attempt to
// add it; there is no room and no choice, so the result is the first eight and the surplus entry
// is dropped. Replacing "3" puts "9" at index 2 and moves nothing else. Removing "8" needs no
// choice, even when full.
const AtHandCase kAtHand[] = {
    {"removes_a_place_at_hand", {"1", "2", "3"}, "2", std::nullopt, {"1", "3"}},
    {"appends_while_there_is_room", {"1"}, "9", std::nullopt, {"1", "9"}},
    {"with_eight_replaces_in_place", kEight, "9", QStringLiteral("3"), {"1", "2", "9", "4", "5", "6", "7", "8"}},
    {"with_eight_and_no_choice_changes_nothing", kEight, "9", std::nullopt, kEight},
    {"removing_frees_room_even_when_full", kEight, "8", std::nullopt, {"1", "2", "3", "4", "5", "6", "7"}},
    {"a_ninth_stored_place_is_not_at_hand", kEight + QStringList{"10"}, "10", std::nullopt, kEight},
};

class AtHand : public testing::TestWithParam<AtHandCase> {};

TEST_P(AtHand, KeepsAtMostEightInOrder)
{
    const AtHandCase &c = GetParam();
    EXPECT_EQ(toggledAtHand(c.places, QString::fromLatin1(c.id), c.replaced), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sidebars, AtHand, testing::ValuesIn(kAtHand), CaseName());

}  // namespace

} // namespace tarvolin
