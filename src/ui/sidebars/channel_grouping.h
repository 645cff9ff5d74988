// A server's channels under their categories, as the channel sidebar and the server settings'
// channel list show them.
#pragma once

#include "api/models/channel.h"

#include <QList>

#include <optional>

namespace tarvolin {

struct ChannelGroup
{
    std::optional<Channel> category;   // none for the loose channels
    QList<Channel> channels;
};

// First, when there are any, the loose channels: those in no category and those whose category
// is not in the list (so a deleted category loses none of its channels); then every category in
// list order with its channels. A category without channels keeps its group.
QList<ChannelGroup> grouped(const QList<Channel> &channels);

} // namespace tarvolin
