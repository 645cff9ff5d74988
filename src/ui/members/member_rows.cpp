#include "ui/members/member_rows.h"

#include "l10n/l10n.h"
#include "state/workspace.h"
#include "ui/common/formatters.h"

#include <algorithm>
#include <numeric>

namespace member_rows {

bool isOffline(PresenceStatus status)
{
    return status == PresenceStatus::Offline;
}

QString nameOf(const Member &member)
{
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
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    return order;
}

}  // namespace

void sortByName(QList<Member> &members)
{
    QStringList names;
    names.reserve(members.size());
    for (const Member &member : std::as_const(members))
        names.append(nameOf(member));
    QList<Member> sorted;
    sorted.reserve(members.size());
    for (const qsizetype index : nameOrder(names))
        sorted.append(std::move(members[index]));
    members = std::move(sorted);
}

namespace {

// Each account's voice channel as Calls::voiceChannelOf names it (the first voice state among
// the servers in rail order, then the calls), found in one pass rather than once per member.
QHash<QString, QString> voiceChannels(const Workspace &store)
{
    QHash<QString, QString> channels;
    const auto take = [&](const QList<VoiceState> &states) {
        for (const VoiceState &state : states) {
            if (!state.channelId || channels.contains(state.accountId))
                continue;
            if (const std::optional<Channel> channel = store.channelById(*state.channelId))
                channels.insert(state.accountId, channel->name);
        }
    };
    for (const QString &guildId : store.servers().guildOrder()) {
        if (const GuildView *view = store.servers().guildView(guildId))
            take(view->voiceStates);
    }
    take(store.calls().calls());
    return channels;
}

// The colour of each account's highest coloured role, by the rule of Servers::roleColor, with
// the coloured roles looked up once rather than scanned per member.
struct RoleColours
{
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

std::optional<QList<MemberRow>> build(const Workspace &store)
{
    const std::optional<QString> &guildId = store.place().guildId();
    const QList<Member> *members = guildId ? store.servers().membersOf(*guildId) : nullptr;
    if (!members)
        return std::nullopt;
    const GuildView *view = store.place().guild();
    const std::optional<Channel> channel = store.place().channel();
    const People &people = store.people();

    // One group's members with their names, split once and sorted by name.
    struct Group
    {
        QList<const Member *> members;
        QStringList names;
        QList<PresenceStatus> statuses;
    };
    Group online;
    Group offline;
    for (const Member &member : *members) {
        if (view && channel && !view->sees(member, *channel))
            continue;
        const PresenceStatus status = people.statusOf(member.accountId);
        Group &group = isOffline(status) ? offline : online;
        group.members.append(&member);
        group.names.append(nameOf(member));
        group.statuses.append(status);
    }

    const L10n &l10n = L10n::of();
    const RoleColours colours(view);
    const QHash<QString, QString> inVoice = voiceChannels(store);
    QList<MemberRow> rows;
    rows.reserve(online.members.size() + offline.members.size() + 2);
    const auto add = [&](const Group &group, bool isOfflineGroup, QStringView english, QStringView russian) {
        if (group.members.isEmpty())
            return;
        MemberRow label;
        label.kind = MemberRow::Kind::Label;
        label.text = l10n.pick(english, russian).arg(group.members.size());
        rows.append(label);
        for (const qsizetype index : nameOrder(group.names)) {
            const Member &member = *group.members[index];
            MemberRow row;
            row.text = group.names[index];
            row.accountId = member.accountId;
            row.avatar.name = row.text;
            row.avatar.picture = member.avatarUrl.value_or(QString());
            row.avatar.size = 32;
            row.offline = isOfflineGroup;
            row.owner = view && view->guild.ownerId == member.accountId;
            row.colour = colours.of(member);
            if (!isOfflineGroup) {
                row.avatar.status = wireName(group.statuses[index]);
                row.voiceChannel = inVoice.value(member.accountId);
                if (row.voiceChannel.isEmpty()) {
                    const auto presence = people.presences().constFind(member.accountId);
                    if (presence != people.presences().cend())
                        row.line = presenceLine(l10n, *presence).value_or(QString());
                }
            }
            rows.append(std::move(row));
        }
    };
    add(online, false, u"Online — %1", u"В сети — %1");
    add(offline, true, u"Offline — %1", u"Не в сети — %1");
    return rows;
}

}  // namespace member_rows
