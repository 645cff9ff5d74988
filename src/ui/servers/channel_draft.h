// ChannelDraft: the editable copy of a channel in its settings, what differs from the channel
// as it is now, and the whole channel as the request that replaces it.
#pragma once

#include "api/models/channel.h"
#include "api/ordered_json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolin {

struct ChannelDraft
{
    QString name;
    QString topic;
    std::optional<QString> parentId;
    bool isPrivate = false;
    QStringList see;
    bool restricted = false;   // only the roles in `write` write
    QStringList write;
    qint64 slowSeconds = 0;
    qint64 voiceLimit = 0;     // 0: no limit

    static ChannelDraft from(const Channel &channel);

    // Role lists count as sets, and only while their switch is on.
    bool differs(const Channel &channel) const;
    // The body for a channel of `kind`: each field only where the kind has it.
    OrderedJsonObject input(ChannelKind kind) const;
};

} // namespace tarvolin
