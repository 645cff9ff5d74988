/*
 * Turns the open server's state into a flat list of row values for the sidebar. The game sessions
 * come first, then the channel groups, then the footer, and each group filters its channels before
 * it makes rows from them. Rows first get what the user's permissions allow, and a last pass in
 * build takes off what the given actions can't open. Nothing is kept between calls, so a change in
 * the store or the engine shows only once the rows are built again.
 */
#include "ui/sidebars/channel_rows.h"

#include "api/saturating.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/calls.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/voice_engine.h"
#include "state/store/workspace.h"
#include "ui/sidebars/channel_grouping.h"
#include "ui/sidebars/sidebar_metrics.h"

namespace tarvolin {

using namespace sidebar_metrics;

namespace channel_rows {
namespace {

bool voiceIn(const VoiceEngine *voice, const QString &channelId)
{
    // Without an engine the answer is no for every channel, so callers may pass null.
    return voice && voice->channelId() == channelId;
}

SidebarRow gapRow()
{
    SidebarRow row;
    row.kind = SidebarRow::Kind::Gap;
    row.height = gap;
    return row;
}

SidebarRow textRow(const Workspace &store, const GuildView &view, const Channel &channel)
{
    const Place &place = store.place();
    const Servers &servers = store.servers();
    SidebarRow row;
    row.kind = SidebarRow::Kind::Text;
    row.id = channel.id;
    row.height = rowHeight;
    row.look.label = channel.name;
    row.look.icon = channel.isPrivate ? QStringLiteral("hash-lock") : QStringLiteral("hash");
    // The channel's row isn't marked while the server's games or a session is shown, even if the
    // place still holds that channel's id.
    row.look.selected = place.channelId() == channel.id && !place.serverGamesShown()
                        && place.page() != Place::Page::Session;
    row.look.unread = servers.showsUnread(channel);
    row.look.muted = servers.muted(channel.id);
    // The label is made from the narrowed number, so the count and its text agree.
    row.mentions = saturatingInt(servers.mentionsShown(channel));
    row.mentionsLabel = L10n::of().mentionsCount(row.mentions);
    row.draft = store.messages().hasDraft(channel.id);
    row.canManage = view.can(Permission::ManageChannels);
    return row;
}

SidebarRow categoryRow(const GuildView &view, const Channel &category, bool folded)
{
    SidebarRow row;
    row.kind = SidebarRow::Kind::Category;
    row.id = category.id;
    row.height = labelHeight;
    row.look.label = category.name;
    row.folded = folded;
    row.canManage = view.can(Permission::ManageChannels);
    // Creating needs the same right as managing, but the two stay separate flags because build
    // takes each off by a different action.
    row.canCreate = row.canManage;
    return row;
}

QList<SidebarRow> groupRows(const Workspace &store, const VoiceEngine *voice, const GuildView &view,
                            const ChannelGroup &group)
{
    const Servers &servers = store.servers();
    // The loose group has no category id to look up, so it is never folded.
    const bool folded = group.category && servers.folded().contains(group.category->id);
    QList<Channel> visible;
    for (const Channel &channel : group.channels) {
        if (!servers.hiddenAsMuted(view.guild.id, channel))
            visible.append(channel);
    }
    // A category whose channels are all hidden as muted goes away with its header. One that had no
    // channels to begin with passes this test and shows its header alone.
    if (visible.isEmpty() && !group.channels.isEmpty())
        return {};
    if (folded) {
        // A folded category still shows the open channel, the unread ones and those with people in
        // voice. Of five text channels, one open and another unread, two rows stay under the
        // header.
        visible.removeIf([&](const Channel &channel) {
            return store.place().channelId() != channel.id && !servers.showsUnread(channel)
                   && store.calls().voiceIn(channel.id).isEmpty();
        });
    }
    // The loose channels have no header, so a gap row stands in its place.
    QList<SidebarRow> rows{group.category ? categoryRow(view, *group.category, folded) : gapRow()};
    for (const Channel &channel : std::as_const(visible)) {
        if (channel.kind == ChannelKind::Voice)
            rows.append(voiceRows(store, voice, view, channel));
        else
            rows.append(textRow(store, view, channel));
    }
    return rows;
}

std::optional<SidebarRow> footerRow(const Workspace &store, const GuildView &view)
{
    const Servers &servers = store.servers();
    const QString &guildId = view.guild.id;
    if (!servers.hidesMuted(guildId))
        return std::nullopt;
    const bool revealed = servers.revealed().contains(guildId);
    // The revealed footer offers to hide again whatever the count, so nothing is counted for it.
    // Otherwise the count decides: three hidden channels give a label with 3, none gives no
    // footer.
    const int count = revealed ? 0 : hiddenCount(store, view);
    if (!revealed && count == 0)
        return std::nullopt;
    const L10n &l10n = L10n::of();
    SidebarRow row;
    row.kind = SidebarRow::Kind::Footer;
    // The sidebar passes this id to the reveal call when the footer is activated, so it has to be
    // the server's id and not a channel's.
    row.id = guildId;
    row.height = footerMinHeight + gap;
    row.look.icon = revealed ? QStringLiteral("eye-off") : QStringLiteral("eye");
    row.look.label = revealed ? l10n.hideMutedAgain()
                              : l10n.showHidden(QString::number(count));
    return row;
}

}  // namespace

bool isMine(const Workspace &store, const VoiceEngine *voice, const VoiceState &state)
{
    // Both the account and the engine's room must match, so my account in some other voice channel
    // doesn't count. A true result also means the engine isn't null, which voiceTrailing relies
    // on.
    return state.accountId == store.account().me().id && state.channelId
           && voiceIn(voice, *state.channelId);
}

void voiceTrailing(const Workspace &store, const VoiceEngine *voice, const VoiceState &state,
                   SidebarRow &row)
{
    const bool meHere = isMine(store, voice, state);
    // A sound being played takes the place of the microphone mark, so micOff keeps its default
    // meanwhile.
    if (const auto play = store.calls().plays().constFind(state.accountId);
        play != store.calls().plays().cend())
        row.played = play->name;
    else
        row.micOff = meHere ? !voice->microphoneOn() : state.selfMute;
    row.live = meHere ? voice->sharingScreen() : state.streaming;
}

QList<SidebarRow> voiceRows(const Workspace &store, const VoiceEngine *voice, const GuildView &view,
                            const Channel &channel)
{
    const QList<VoiceState> people = store.calls().voiceIn(channel.id);
    // The engine's speaking set is used only for the room it is in; people in other channels get
    // no speaking mark.
    const QSet<QString> speaking = voiceIn(voice, channel.id) ? voice->speaking() : QSet<QString>();
    const bool canMove = view.can(Permission::MoveMembers);
    const Servers &servers = store.servers();

    SidebarRow own;
    own.kind = SidebarRow::Kind::Voice;
    own.id = channel.id;
    // The channel's row and its people's rows share this block. The sidebar reads it to learn
    // which room a person's row belongs to when it handles speaking, moves and drops.
    own.block = channel.id;
    own.height = rowHeight;
    own.look.label = channel.name;
    own.look.icon = channel.isPrivate ? QStringLiteral("volume-lock") : QStringLiteral("volume");
    own.look.selected = voiceIn(voice, channel.id);
    own.look.unread = servers.showsUnread(channel);
    own.look.muted = servers.muted(channel.id);
    own.mentions = saturatingInt(servers.mentionsShown(channel));
    own.mentionsLabel = L10n::of().mentionsCount(own.mentions);
    // A limit below 1 counts as none and leaves the count unset. With three people and a limit of
    // five, the text is made from 3 and 5.
    if (channel.voiceLimit >= 1)
        own.count = L10n::of().countOfLimit(QString::number(people.size()), QString::number(channel.voiceLimit));
    own.canInvite = view.can(Permission::Invite);
    own.canManage = view.can(Permission::ManageChannels);
    own.hasChat = true;

    QList<SidebarRow> rows{own};
    for (const VoiceState &state : people) {
        SidebarRow row;
        row.kind = SidebarRow::Kind::Person;
        row.id = state.accountId;
        row.block = channel.id;
        row.height = personHeight;
        row.indent = personIndent;
        row.look.label = store.people().nameOf(state.accountId);
        row.tooltip = row.look.label;
        row.hasAvatar = true;
        row.avatar.name = row.look.label;
        row.avatar.size = personAvatar;
        // A person whose member record isn't found keeps the name as avatar text and gets no
        // picture.
        if (const Member *member = servers.member(state.guildId, state.accountId))
            row.avatar.picture = member->avatarUrl.value_or(QString());
        row.speaking = speaking.contains(state.accountId);
        // My own row can be dragged without the right to move members, since that only changes my
        // own room.
        row.draggable = canMove || isMine(store, voice, state);
        voiceTrailing(store, voice, state, row);
        rows.append(row);
    }
    return rows;
}

int hiddenCount(const Workspace &store, const GuildView &view)
{
    int count = 0;
    // This is the same test by which groupRows leaves channels out; the two must change together,
    // or the footer's number no longer fits the rows.
    for (const Channel &channel : view.channels)
        count += store.servers().hiddenAsMuted(view.guild.id, channel) ? 1 : 0;
    return count;
}

QList<SidebarRow> build(const Workspace &store, const VoiceEngine *voice, const SidebarActions &actions)
{
    const GuildView *view = store.place().guild();
    if (!view || view->channels.isEmpty())
        return {};
    QList<SidebarRow> rows;
    const QList<SidebarRow> sessions =
        actions.teams.canOpenSession() ? actions.teams.sessionRows(*view) : QList<SidebarRow>();
    // The section also appears without any session while the server's games are shown, so that its
    // selected button stays in view.
    if (!sessions.isEmpty() || store.place().serverGamesShown()) {
        const L10n &l10n = L10n::of();
        rows.append(gapRow());
        SidebarRow label;
        label.kind = SidebarRow::Kind::Label;
        label.id = QStringLiteral("sessions");
        label.height = labelHeight;
        label.look.label = l10n.gameSessions();
        if (actions.teams.canOpenServerGames()) {
            label.labelAction = QStringLiteral("grid");
            label.labelActionTip = l10n.allTheServersSessions();
            label.labelActionSelected = store.place().serverGamesShown();
        }
        rows.append(label);
        rows.append(sessions);
    }
    for (const ChannelGroup &group : grouped(view->channels))
        rows.append(groupRows(store, voice, *view, group));
    if (const std::optional<SidebarRow> footer = footerRow(store, *view))
        rows.append(*footer);
    // The rights say what a row may offer; a screen not there takes its action off.
    for (SidebarRow &row : rows) {
        // The flags are only ever lowered here, so an action can't appear on a row that was denied
        // the right above.
        row.canInvite = row.canInvite && actions.channels.canInviteToVoice();
        row.canManage = row.canManage && actions.channels.canOpenChannelSettings();
        row.canCreate = row.canCreate && actions.servers.canCreateChannel();
    }
    return rows;
}

}  // namespace channel_rows

} // namespace tarvolin
