/*
 * Sorts a flat channel list into groups in two passes, categories first, so that a channel finds
 * its category even when that comes later in the list.
 */
#include "ui/sidebars/channel_grouping.h"

#include <QHash>

namespace tarvolin {

QList<ChannelGroup> grouped(const QList<Channel> &channels)
{
    QList<ChannelGroup> groups{ChannelGroup{}};
    QHash<QString, qsizetype> groupOf;   // category id -> its group
    for (const Channel &channel : channels) {
        if (channel.kind == ChannelKind::Category) {
            groupOf.insert(channel.id, groups.size());
            groups.append(ChannelGroup{channel, {}});
        }
    }
    for (const Channel &channel : channels) {
        if (channel.kind == ChannelKind::Category)
            continue;
        // A parent id with no group yields 0, the loose group.
        const qsizetype group = channel.parentId ? groupOf.value(*channel.parentId, 0) : 0;
        groups[group].channels.append(channel);
    }
    if (groups.first().channels.isEmpty())
        groups.removeFirst();
    return groups;
}

} // namespace tarvolin
