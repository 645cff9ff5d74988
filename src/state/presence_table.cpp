#include "state/presence_table.h"

#include "api/models/message_id.h"

namespace tarvolin {

void PresenceTable::reserve(qsizetype count)
{
    m_numbered.reserve(count);
}

PresenceTable::Record PresenceTable::recordOf(const Presence &presence)
{
    Record record{.status = std::uint8_t(presence.status), .mobile = presence.mobile};
    if (presence.activity) {
        const auto known = m_activityIndex.constFind(*presence.activity);
        if (known != m_activityIndex.cend()) {
            record.activity = *known;
        } else {
            record.activity = std::uint32_t(m_activities.size());
            m_activities.append(*presence.activity);
            m_activityIndex.insert(*presence.activity, record.activity);
        }
    }
    if (presence.customStatus || presence.rare) {
        record.rare = new Rare;
        record.rare->customStatus = presence.customStatus;
        record.rare->extras = presence.rare;
    }
    return record;
}

void PresenceTable::put(std::optional<std::uint64_t> number, const QString &spelled, Record record)
{
    if (number)
        m_numbered.insert(*number, std::move(record));
    else
        m_spelled.insert(spelled, std::move(record));
}

void PresenceTable::insert(const Presence &presence)
{
    put(MessageId::numberIn(presence.accountId), presence.accountId, recordOf(presence));
}

void PresenceTable::insert(std::string_view accountId, const Presence &presence)
{
    const MessageId id = MessageId::fromUtf8(accountId);
    const std::optional<std::uint64_t> number = id.number();
    put(number, number ? QString() : id.text(), recordOf(presence));
}

const PresenceTable::Record *PresenceTable::recordFor(const QString &accountId) const
{
    if (const auto number = MessageId::numberIn(accountId)) {
        const auto held = m_numbered.constFind(*number);
        return held == m_numbered.cend() ? nullptr : &*held;
    }
    const auto held = m_spelled.constFind(accountId);
    return held == m_spelled.cend() ? nullptr : &*held;
}

Presence PresenceTable::presenceOf(QString accountId, const Record &record) const
{
    Presence presence{.accountId = std::move(accountId),
                      .status = PresenceStatus(record.status),
                      .mobile = record.mobile};
    if (record.activity != 0)
        presence.activity = m_activities[record.activity];
    if (record.rare) {
        presence.customStatus = record.rare->customStatus;
        presence.rare = record.rare->extras;
    }
    return presence;
}

std::optional<Presence> PresenceTable::find(const QString &accountId) const
{
    const Record *record = recordFor(accountId);
    if (!record)
        return std::nullopt;
    return presenceOf(accountId, *record);
}

PresenceStatus PresenceTable::statusOf(const QString &accountId) const
{
    const Record *record = recordFor(accountId);
    if (!record)
        return PresenceStatus::Offline;
    const auto status = PresenceStatus(record->status);
    if (status == PresenceStatus::Online && record->mobile)
        return PresenceStatus::Mobile;
    return status;
}

void PresenceTable::appendIds(QList<QString> &ids) const
{
    ids.reserve(ids.size() + size());
    for (auto held = m_numbered.keyBegin(); held != m_numbered.keyEnd(); ++held)
        ids.append(QString::number(*held));
    for (auto held = m_spelled.keyBegin(); held != m_spelled.keyEnd(); ++held)
        ids.append(*held);
}

} // namespace tarvolin
