/*
 * Maps a channel id to the server that holds it through two tables, one keyed by the id's numeric
 * value and one by its text, both storing a slot into a shared list of server ids. Adding,
 * removing and looking up all split ids with MessageId::numberIn, so an id is sought in the table
 * it was put in. Slots are handed out on first use and hold until clear() empties the tables and
 * the list together.
 */
#include "state/store/channel_index.h"

#include "api/models/message_id.h"

namespace tarvolin {

void ChannelIndex::reserve(qsizetype channels)
{
    m_numbered.reserve(channels);
}

void ChannelIndex::clear()
{
    m_numbered.clear();
    m_spelled.clear();
    m_guilds.clear();
    m_slots.clear();
}

std::uint32_t ChannelIndex::slotOf(const QString &guildId)
{
    const auto known = m_slots.constFind(guildId);
    if (known != m_slots.cend())
        return *known;
    // The slot is the server's position in m_guilds, so entries there must not be removed or
    // reordered between clears.
    const auto slot = std::uint32_t(m_guilds.size());
    m_guilds.append(guildId);
    m_slots.insert(guildId, slot);
    return slot;
}

void ChannelIndex::add(const QString &guildId, const QList<Channel> &channels)
{
    const std::uint32_t slot = slotOf(guildId);
    for (const Channel &channel : channels) {
        if (const auto number = MessageId::numberIn(channel.id)) {
            if (!m_numbered.contains(*number))
                m_numbered.insert(*number, slot);
        } else if (!m_spelled.contains(channel.id)) {
            m_spelled.insert(channel.id, slot);
        }
    }
}

void ChannelIndex::remove(const QString &guildId, const QList<Channel> &channels)
{
    const auto slot = m_slots.constFind(guildId);
    if (slot == m_slots.cend())
        return;
    for (const Channel &channel : channels) {
        const std::uint32_t *held = find(channel.id);
        // A channel that another server added first stays, because add() left it under that
        // server's slot.
        if (!held || *held != *slot)
            continue;
        if (const auto number = MessageId::numberIn(channel.id))
            m_numbered.remove(*number);
        else
            m_spelled.remove(channel.id);
    }
}

const std::uint32_t *ChannelIndex::find(const QString &channelId) const
{
    if (const auto number = MessageId::numberIn(channelId)) {
        const auto held = m_numbered.constFind(*number);
        return held == m_numbered.cend() ? nullptr : &*held;
    }
    const auto held = m_spelled.constFind(channelId);
    return held == m_spelled.cend() ? nullptr : &*held;
}

const QString *ChannelIndex::guildOf(const QString &channelId) const
{
    const std::uint32_t *slot = find(channelId);
    // Points into m_guilds, so adding a new server or clearing may invalidate it.
    return slot ? &m_guilds[*slot] : nullptr;
}

} // namespace tarvolin
