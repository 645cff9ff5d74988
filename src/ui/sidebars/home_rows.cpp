/*
 * Turns the store's state into the flat list of rows the home sidebar paints. build() makes the
 * whole list from top to bottom: a gap, the fixed places that apply now, the direct-messages
 * label, then the conversations that are not requests. conversationRowOf() makes a single row
 * again through the same conversationRow(), so a row replaced on its own matches the one of a full
 * build. No rows are kept here between calls, so a caller must ask again after the store changes.
 */
#include "ui/sidebars/home_rows.h"

#include "api/models/wire_enums.h"
#include "api/saturating.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "state/store/account.h"
#include "state/store/calls.h"
#include "state/store/conversations.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/voice_engine.h"
#include "state/store/workspace.h"
#include "ui/sidebars/sidebar_metrics.h"

#include <algorithm>

namespace tarvolin {

using namespace sidebar_metrics;
using Kind = SidebarRow::Kind;

namespace home_rows {
namespace {

SidebarRow placeRow(const QString &id, const QString &icon, const QString &label, bool selected)
{
    SidebarRow row;
    row.kind = Kind::Place;
    row.id = id;
    row.height = homeRowHeight;
    row.look.icon = icon;
    row.look.label = label;
    row.look.selected = selected;
    return row;
}

// The conversations with a call under way, as voiceIn tells for each: someone's call state is
// there, or the engine's room is (the store then counts the room's people). Read once for all.
QSet<QString> callsUnderWay(const Workspace &store, const VoiceEngine *voice)
{
    QSet<QString> channels;
    for (const VoiceState &state : store.calls().calls()) {
        if (state.channelId)
            channels.insert(*state.channelId);
    }
    // The engine's room counts only while voiceIn finds someone in it. It may be in the set
    // already, which does no harm, as a QSet keeps one entry.
    if (voice && voice->channelId() && !store.calls().voiceIn(*voice->channelId()).isEmpty())
        channels.insert(*voice->channelId());
    return channels;
}

// One conversation's part of callsUnderWay.
bool callUnderWay(const Workspace &store, const VoiceEngine *voice, const QString &channelId)
{
    // Stops at the first match, which suits a single row; build() gathers the whole set once
    // instead.
    const QList<VoiceState> &calls = store.calls().calls();
    return std::any_of(calls.begin(), calls.end(), [&](const VoiceState &state) { return state.channelId == channelId; })
           || (voice && voice->channelId() == channelId && !store.calls().voiceIn(channelId).isEmpty());
}

SidebarRow conversationRow(const Workspace &store, bool inCall, const Conversation &conversation)
{
    const Channel &channel = conversation.channel;
    const Servers &servers = store.servers();
    const bool current = store.place().channelId() == channel.id;
    SidebarRow row;
    row.kind = Kind::Conversation;
    row.id = channel.id;
    row.height = homeRowHeight;
    row.look.label = channel.name;
    row.look.selected = current;
    row.look.unread = servers.showsUnread(channel);
    row.look.muted = servers.muted(channel.id);
    row.mentions = saturatingInt(servers.mentionsShown(channel));
    row.mentionsLabel = L10n::of().mentionsCount(row.mentions);
    if (inCall)
        row.mark = QStringLiteral("phone");
    row.tooltip = row.mark.isEmpty() ? QString() : L10n::of().callInProgress();
    // The draft mark is left off the open conversation, and off a channel the store cannot look up
    // by id.
    row.draft = !current && store.messages().hasDraft(channel.id) && store.channelById(channel.id).has_value();
    row.hasAvatar = true;
    row.avatar.size = conversationAvatar;
    const QString &me = store.account().me().id;
    // A group has no single other person, and other() may find none. Both cases take the channel's
    // name and the conversation's icon, but only a group gets the rounded square.
    if (const Member *other = conversation.group ? nullptr : conversation.other(me)) {
        row.avatar.name = other->displayName;
        row.avatar.picture = other->avatarUrl.value_or(QString());
        row.avatar.status = store.people().statusOf(other->accountId.text());
    } else {
        row.avatar.name = channel.name;
        row.avatar.picture = conversation.iconUrl.value_or(QString());
        row.avatar.roundedSquare = conversation.group;
    }
    return row;
}

}  // namespace

QList<SidebarRow> build(const Workspace &store, const VoiceEngine *voice, const SidebarActions &actions)
{
    const L10n &l10n = L10n::of();
    const Place &place = store.place();
    const Place::Page page = place.page();
    QList<SidebarRow> rows;
    SidebarRow top;
    top.kind = Kind::Gap;
    top.height = homeTop;
    rows.append(top);

    // Friends is the chat page with no channel open, so opening a conversation takes the selection
    // off this row.
    SidebarRow friends = placeRow(kFriends, QStringLiteral("users"), l10n.friends(),
                                  !place.channelId() && page == Place::Page::Chat);
    friends.mentions = saturatingInt(store.people().incoming());
    rows.append(friends);

    if (const std::optional<Channel> &room = place.teamRoom(); room && actions.teams.canOpenTeam()) {
        SidebarRow team = placeRow(kTeam, QStringLiteral("gamepad"), l10n.myTeam(),
                                   place.teamRoomShown());
        // The mark shows only while the engine is in this very room; a null engine or another room
        // leaves the row unmarked.
        if (voice && voice->channelId() == room->id)
            team.mark = QStringLiteral("volume");
        rows.append(team);
    }
    if (store.account().hasFeature(Feature::GameSessions) && actions.teams.canFindTeams()) {
        SidebarRow find = placeRow(kFindTeams, QStringLiteral("search"), l10n.findATeam(),
                                   place.findTeamsShown());
        find.beta = true;
        // Zero leaves the row without a count instead of showing a 0.
        if (const int loaded = actions.teams.findTeamsCount(); loaded != 0) {
            find.count = QString::number(loaded);
            find.countPositive = true;
            find.countSmall = true;
        }
        rows.append(find);
    }
    const QList<Conversation> requests = store.conversations().requests();
    // The row stays while its page is open, even once the last request is gone, so the selection
    // still has a row to stand on.
    if (actions.channels.canOpenRequests() && (!requests.isEmpty() || place.requestsShown())) {
        SidebarRow row = placeRow(kRequests, QStringLiteral("inbox"), l10n.requests(),
                                  place.requestsShown());
        row.mentions = saturatingInt(requests.size());
        row.mentionsLabel = l10n.messageRequests();
        rows.append(row);
    }
    const qsizetype saved = store.preferences().saved(store.account().me().id).size();
    // With nothing saved the row is kept only for its open page, and its count then reads 0.
    if (saved > 0 || place.savedShown()) {
        SidebarRow row = placeRow(kSaved, QStringLiteral("bookmark"), l10n.savedMessages(),
                                  place.savedShown());
        row.count = QString::number(saved);
        row.countSmall = true;
        rows.append(row);
    }

    SidebarRow label;
    label.kind = Kind::Label;
    label.id = QStringLiteral("direct");
    label.height = labelHeight;
    label.look.label = l10n.directMessages();
    if (actions.people.canStartGroup()) {
        label.labelAction = QStringLiteral("plus");
        label.labelActionTip = l10n.newGroup();
    }
    rows.append(label);

    const QList<Conversation> &conversations = store.conversations().list();
    // The list holds requests too, and they get no row below: 2 requests out of 2 conversations
    // show the note, as do 0 and 0, while 2 out of 3 do not.
    if (requests.size() == conversations.size()) {
        SidebarRow none;
        none.kind = Kind::Note;
        none.height = noteHeight;
        none.look.label = l10n.noConversationsYet();
        rows.append(none);
    }
    // Gathered once before the loop, so each row costs a set lookup and not a walk through the
    // calls.
    const QSet<QString> calls = callsUnderWay(store, voice);
    for (const Conversation &conversation : conversations) {
        if (conversation.state != ConversationState::Request)
            rows.append(conversationRow(store, calls.contains(conversation.channel.id), conversation));
    }
    return rows;
}

std::optional<SidebarRow> conversationRowOf(const Workspace &store, const VoiceEngine *voice, const QString &channelId)
{
    // Requests are refused here just as build() skips them; otherwise a caller could get a row
    // that the list does not show.
    const Conversation *held = store.conversations().find(channelId);
    if (!held || held->state == ConversationState::Request)
        return std::nullopt;
    return conversationRow(store, callUnderWay(store, voice, channelId), *held);
}

}  // namespace home_rows

} // namespace tarvolin
