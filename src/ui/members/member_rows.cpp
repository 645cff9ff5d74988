/*
 * Turns the current server's members into the rows of a member list: a label and the sorted
 * members for those online, then the same for those offline. build() makes the whole list and
 * rowOf() a single row; both pass through RowInputs and memberRow(), so a row comes out alike
 * either way. Voice channels and role colours are indexed before the rows of a full build are
 * made, to avoid a search per member. Nothing is kept between calls, and the pointers held
 * meanwhile lead into the store, which must not change until the call returns.
 */
#include "ui/members/member_rows.h"

#include "l10n/l10n.h"
#include "state/store/calls.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/formatters.h"

#include <algorithm>
#include <numeric>

namespace tarvolin {

namespace member_rows {

// Any other status counts as online, which decides both the group a member lands in and what
// memberRow() fills in.
bool isOffline(PresenceStatus status)
{
    return status == PresenceStatus::Offline;
}

QString nameOf(const Member &member)
{
    // The nick, where one is set, goes before the display name, both for sorting and as the row's
    // text.
    return member.nick.value_or(member.displayName);
}

namespace {

// The positions of the names sorted by their lower-cased text, equal names keeping their order.
QList<qsizetype> nameOrder(const QStringList &names)
{
    // Each name is lowered once, not at every comparison.
    QStringList keys;
    keys.reserve(names.size());
    for (const QString &name : names)
        keys.append(name.toLower());
    QList<qsizetype> order(names.size());
    // Sorts positions instead of names, so that callers can reorder whatever lists run parallel to
    // them. For "bob", "Ana", "ana" the keys are "bob", "ana", "ana" and the result is 1, 2, 0.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    return order;
}

}  // namespace

// Names are collected before any member is moved, since a moved-from member no longer has a name
// to sort by.
void sortByName(QList<Member> &members)
{
    QStringList names;
    names.reserve(members.size());
    for (const Member &member : std::as_const(members))
        names.append(nameOf(member));
    QList<Member> sorted;
    sorted.reserve(members.size());
    // Each position occurs once in the order, so no member is moved from twice.
    for (const qsizetype index : nameOrder(names))
        sorted.append(std::move(members[index]));
    members = std::move(sorted);
}

namespace {

// Each account's voice channel as Calls::voiceChannelOf names it (the first voice state among
// the servers in rail order, then the calls), found in one pass rather than once per member.
QHash<MessageId, QString> voiceChannels(const Workspace &store)
{
    QHash<MessageId, QString> channels;
    const auto take = [&](const QList<VoiceState> &states) {
        for (const VoiceState &state : states) {
            const MessageId accountId(state.accountId);
            // The first usable state wins. A state without a channel, or whose channel the store
            // does not know, claims nothing, so a later state of the same account can still supply
            // the name.
            if (!state.channelId || channels.contains(accountId))
                continue;
            if (const std::optional<Channel> channel = store.channelById(*state.channelId))
                channels.insert(accountId, channel->name);
        }
    };
    for (const QString &guildId : store.servers().guildOrder()) {
        if (const GuildView *view = store.servers().guildView(guildId))
            take(view->voiceStates);
    }
    // Taken last, so a server's voice channel goes before a call for an account that is in both.
    take(store.calls().calls());
    return channels;
}

// The colour of each account's highest coloured role, by the rule of Servers::roleColor, with
// the coloured roles looked up once rather than scanned per member.
struct RoleColours
{
    // Stores pointers to the roles inside the view, so the object must not outlive the view or a
    // change to its role list. Without a view it stays empty and of() finds no colour.
    explicit RoleColours(const GuildView *view)
    {
        if (!view)
            return;
        for (const Role &role : view->roles) {
            if (role.color)
                roles.insert(role.id, &role);
        }
    }

    std::optional<qint64> of(const Member &member) const
    {
        const Role *best = nullptr;
        for (const QString &roleId : member.roleIds) {
            // Gives null for a role without a colour, so such a role never hides a coloured one
            // below it. With an uncoloured role at position 1, blue at 3 and red at 5, the member
            // is blue.
            const Role *role = roles.value(roleId);
            // A lower position is a higher role.
            if (role && (!best || role->position < best->position))
                best = role;
        }
        return best ? best->color : std::nullopt;
    }

    QHash<QString, const Role *> roles;
};

}  // namespace

namespace {

// What every row of the current server is made with, read once for all of them.
struct RowInputs
{
    // Members are initialised in the order they are declared, and ownerId and colours are made
    // from view, so view has to stay declared ahead of them.
    explicit RowInputs(const Workspace &workspace)
        : store(workspace), view(workspace.place().guild()), channel(workspace.place().channel()),
          ownerId(view ? MessageId(view->guild.ownerId) : MessageId()), colours(view)
    {
    }

    // Hides members who cannot see the open channel. With no server view or no open channel there
    // is nothing to test against, and everyone is shown.
    bool shows(const Member &member) const { return !view || !channel || view->sees(member, *channel); }

    const Workspace &store;
    const GuildView *view;
    const std::optional<Channel> channel;
    const MessageId ownerId;   // read once, not for every member
    const RoleColours colours;
};

MemberRow memberRow(const RowInputs &inputs, const Member &member, QString name, PresenceStatus status,
                    const QString &voiceChannel)
{
    const People &people = inputs.store.people();
    MemberRow row;
    // The name is moved into the row first; the avatar below has to read it from row.text, as the
    // parameter is empty-handed from here on.
    row.text = std::move(name);
    row.accountId = member.accountId;
    row.avatar.name = row.text;
    row.avatar.picture = member.avatarUrl.value_or(QString());
    row.avatar.size = 32;
    row.offline = isOffline(status);
    // The view is checked as well, because without one ownerId is a default id that belongs to
    // nobody.
    row.owner = inputs.view && inputs.ownerId == member.accountId;
    row.colour = inputs.colours.of(member);
    // An offline row keeps its status, voice channel and line unset, even if a voice channel was
    // passed in.
    if (!row.offline) {
        row.avatar.status = status;
        row.voiceChannel = voiceChannel;
        // The presence line is a fallback: a member in a voice channel shows that channel instead.
        if (row.voiceChannel.isEmpty()) {
            row.line = presenceLine(L10n::of(), people.presence(member.accountId.text())).value_or(QString());
        }
    }
    return row;
}

// One account's entry of voiceChannels().
QString voiceChannelOf(const Workspace &store, const QString &accountId)
{
    // Searches in the same order and by the same conditions as voiceChannels(), so a single row
    // names the same channel as a full build. It stops at the first match, which for one account
    // is less work than indexing them all. The two must be changed together.
    QString name;
    const auto take = [&](const QList<VoiceState> &states) {
        for (const VoiceState &state : states) {
            if (state.accountId != accountId || !state.channelId)
                continue;
            if (const std::optional<Channel> channel = store.channelById(*state.channelId)) {
                name = channel->name;
                return true;
            }
        }
        return false;
    };
    for (const QString &guildId : store.servers().guildOrder()) {
        const GuildView *view = store.servers().guildView(guildId);
        if (view && take(view->voiceStates))
            return name;
    }
    // Whether this found anything need not be checked: name is still empty if it did not.
    take(store.calls().calls());
    return name;
}

}  // namespace

QString groupLabel(bool offline, qsizetype count)
{
    const L10n &l10n = L10n::of();
    const QString number = QString::number(count);
    return offline ? l10n.offlineCount(number) : l10n.onlineCount(number);
}

// Gives no value when no server is open or its member list is not at hand, which differs from an
// empty list, the result when there are no members to show.
std::optional<QList<MemberRow>> build(const Workspace &store)
{
    const std::optional<QString> &guildId = store.place().guildId();
    const QList<Member> *members = guildId ? store.servers().membersOf(*guildId) : nullptr;
    if (!members)
        return std::nullopt;
    const RowInputs inputs(store);
    const People &people = store.people();

    // One group's members with their names, split once and sorted by name.
    struct Group
    {
        // The three lists run parallel: one position means the same member in each. The pointers
        // lead into the store's list, so members are not copied just to be sorted.
        QList<const Member *> members;
        QStringList names;
        QList<PresenceStatus> statuses;
    };
    Group online;
    Group offline;
    for (const Member &member : *members) {
        if (!inputs.shows(member))
            continue;
        const PresenceStatus status = people.statusOf(member.accountId);
        Group &group = isOffline(status) ? offline : online;
        group.members.append(&member);
        group.names.append(nameOf(member));
        group.statuses.append(status);
    }

    const QHash<MessageId, QString> inVoice = voiceChannels(store);
    QList<MemberRow> rows;
    // The 2 is for the labels. Three members online and two offline give 3 + 2 + 2 = 7 rows.
    rows.reserve(online.members.size() + offline.members.size() + 2);
    const auto add = [&](const Group &group, bool isOfflineGroup) {
        // A group with nobody in it gets no label either.
        if (group.members.isEmpty())
            return;
        MemberRow label;
        label.kind = MemberRow::Kind::Label;
        // Counts the members shown, so those who cannot see the open channel are left out of the
        // number.
        label.text = groupLabel(isOfflineGroup, group.members.size());
        label.offline = isOfflineGroup;
        rows.append(label);
        // The order applies to all three lists, so name and status are fetched by the same index
        // as the member.
        for (const qsizetype index : nameOrder(group.names)) {
            const Member &member = *group.members[index];
            rows.append(memberRow(inputs, member, group.names[index], group.statuses[index],
                                  isOfflineGroup ? QString() : inVoice.value(member.accountId)));
        }
    };
    add(online, false);
    add(offline, true);
    return rows;
}

// Makes one account's row without building the list, by the same tests as build(). No value means
// the account has no row: no server is open, it is not a known member, or it cannot see the
// channel. The row does not say where it belongs, and a change of name or status can move it.
std::optional<MemberRow> rowOf(const Workspace &store, const QString &accountId)
{
    const std::optional<QString> &guildId = store.place().guildId();
    const Member *member = guildId ? store.servers().member(*guildId, accountId) : nullptr;
    if (!member)
        return std::nullopt;
    const RowInputs inputs(store);
    if (!inputs.shows(*member))
        return std::nullopt;
    const PresenceStatus status = store.people().statusOf(accountId);
    return memberRow(inputs, *member, nameOf(*member), status,
                     isOffline(status) ? QString() : voiceChannelOf(store, accountId));
}

}  // namespace member_rows

} // namespace tarvolin
