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

std::optional<QList<Member>> visibleMembers(const Workspace &store)
{
    const std::optional<QString> &guildId = store.place().guildId();
    const QList<Member> *members = guildId ? store.servers().membersOf(*guildId) : nullptr;
    if (!members)
        return std::nullopt;
    const GuildView *view = store.place().guild();
    const std::optional<Channel> channel = store.place().channel();
    if (!view || !channel)
        return *members;
    QList<Member> visible;
    visible.reserve(members->size());
    std::copy_if(members->cbegin(), members->cend(), std::back_inserter(visible),
                 [&](const Member &member) { return view->sees(member, *channel); });
    return visible;
}

void sortByName(QList<Member> &members)
{
    // Each name is lowered once, not at every comparison.
    QList<QString> keys;
    keys.reserve(members.size());
    for (const Member &member : std::as_const(members))
        keys.append(nameOf(member).toLower());
    QList<qsizetype> order(members.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    QList<Member> sorted;
    sorted.reserve(members.size());
    for (const qsizetype index : std::as_const(order))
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

}  // namespace

std::optional<QList<MemberRow>> build(const Workspace &store)
{
    std::optional<QList<Member>> visible = visibleMembers(store);
    if (!visible)
        return std::nullopt;
    const People &people = store.people();
    QList<Member> online;
    QList<Member> offline;
    for (Member &member : *visible)
        (isOffline(people.statusOf(member.accountId)) ? offline : online).append(std::move(member));
    sortByName(online);
    sortByName(offline);

    const L10n &l10n = L10n::of();
    const GuildView *view = store.place().guild();
    const QString guildId = store.place().guildId().value_or(QString());
    const QHash<QString, QString> inVoice = voiceChannels(store);
    QList<MemberRow> rows;
    rows.reserve(online.size() + offline.size() + 2);
    const auto add = [&](const QList<Member> &group, bool isOfflineGroup, QStringView english, QStringView russian) {
        if (group.isEmpty())
            return;
        MemberRow label;
        label.kind = MemberRow::Kind::Label;
        label.text = l10n.pick(english, russian).arg(group.size());
        rows.append(label);
        for (const Member &member : group) {
            MemberRow row;
            row.text = nameOf(member);
            row.accountId = member.accountId;
            row.avatar.name = row.text;
            row.avatar.picture = member.avatarUrl.value_or(QString());
            row.avatar.size = 32;
            row.offline = isOfflineGroup;
            row.owner = view && view->guild.ownerId == member.accountId;
            row.colour = store.servers().roleColor(guildId, member.accountId);
            if (!isOfflineGroup) {
                row.avatar.status = wireName(people.statusOf(member.accountId));
                row.voiceChannel = inVoice.value(member.accountId);
                const auto presence = people.presences().constFind(member.accountId);
                if (row.voiceChannel.isEmpty() && presence != people.presences().cend())
                    row.line = presenceLine(l10n, *presence).value_or(QString());
            }
            rows.append(row);
        }
    };
    add(online, false, u"Online — %1", u"В сети — %1");
    add(offline, true, u"Offline — %1", u"Не в сети — %1");
    return rows;
}

}  // namespace member_rows
