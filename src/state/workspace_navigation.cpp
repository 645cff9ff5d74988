// The user's place in the app: opening servers, channels, conversations and pages, and arrivals.
#include "state/workspace.h"

#include "api/models/model_reading.h"

namespace {

// Channels most recently arrived at that the back step offers.
constexpr qsizetype kRecentChannels = 3;

} // namespace

void Workspace::arrive(const std::optional<QString> &channelId)
{
    if (!channelId)
        return;
    const std::optional<Channel> arrived = channelById(*channelId);
    if (!arrived)
        return;
    m_recentChannels.removeAll(*channelId);
    m_recentChannels.prepend(*channelId);
    if (m_recentChannels.size() > kRecentChannels)
        m_recentChannels.resize(kRecentChannels);
    // The read position the user had when entering; a channel never read gets no marker.
    if (compareIds(arrived->lastMessageId, arrived->lastReadId) > 0 && arrived->lastReadId != u"0")
        m_readMarks.insert(*channelId, arrived->lastReadId);
    else
        m_readMarks.remove(*channelId);
}

std::optional<QString> Workspace::firstText(const GuildView *guild)
{
    if (!guild)
        return std::nullopt;
    for (const Channel &channel : guild->channels) {
        if (channel.kind == ChannelKind::Text)
            return channel.id;
    }
    return std::nullopt;
}
