// Which server holds each server channel, compactly for the tens of thousands of channels a
// large account has: a plain decimal channel id is held as its 64-bit value and the server as a
// small number naming one shared copy of its id.
#pragma once

#include "api/models/channel.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

namespace tarvolin {

class ChannelIndex
{
public:
    void reserve(qsizetype channels);
    void clear();
    // The channels of a server; a channel already held keeps its server.
    void add(const QString &guildId, const QList<Channel> &channels);
    // Forgets those of the channels that `guildId` holds.
    void remove(const QString &guildId, const QList<Channel> &channels);
    // Null when no server holds the channel.
    const QString *guildOf(const QString &channelId) const;

private:
    std::uint32_t slotOf(const QString &guildId);
    const std::uint32_t *find(const QString &channelId) const;

    QHash<std::uint64_t, std::uint32_t> m_numbered;
    // Ids that are not plain decimal numbers, which the backend never sends in practice.
    QHash<QString, std::uint32_t> m_spelled;
    // The servers named since the last clear(); a server's slot outlives its channels, so that a
    // server read again gets the same one.
    QList<QString> m_guilds;
    QHash<QString, std::uint32_t> m_slots;
};

} // namespace tarvolin
