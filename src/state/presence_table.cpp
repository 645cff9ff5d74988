#include "state/presence_table.h"

#include "api/models/message_id.h"

namespace tarvolin {

void PresenceTable::reserve(qsizetype count)
{
    m_numbered.reserve(count);
}

std::uint32_t PresenceTable::activityIndex(std::string_view utf8, const QString *text)
{
    const auto known = m_activityIndex.constFind(QByteArray::fromRawData(utf8.data(), qsizetype(utf8.size())));
    if (known != m_activityIndex.cend())
        return *known;
    const auto index = std::uint32_t(m_activities.size());
    m_activities.append(text ? *text : QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    m_activityIndex.insert(QByteArray(utf8.data(), qsizetype(utf8.size())), index);
    return index;
}

PresenceTable::Record PresenceTable::recordOf(PresenceStatus status, bool mobile, std::uint32_t activity,
                                              const std::optional<QString> &customStatus,
                                              const QSharedDataPointer<PresenceExtras> &extras)
{
    Record record{.status = std::uint8_t(status), .mobile = mobile, .activity = activity};
    if (customStatus || extras) {
        record.rare = new Rare;
        record.rare->customStatus = customStatus;
        record.rare->extras = extras;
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
    std::uint32_t activity = 0;
    if (presence.activity) {
        const QByteArray utf8 = presence.activity->toUtf8();
        activity = activityIndex(std::string_view(utf8.constData(), std::size_t(utf8.size())), &*presence.activity);
    }
    put(MessageId::numberIn(presence.accountId), presence.accountId,
        recordOf(presence.status, presence.mobile, activity, presence.customStatus, presence.rare));
}

void PresenceTable::insert(const PresenceView &presence)
{
    const std::uint32_t activity = presence.activity ? activityIndex(*presence.activity, nullptr) : 0;
    const std::string_view accountId = presence.accountId;
    const std::optional<std::uint64_t> number = MessageId::numberIn(accountId);
    put(number, number ? QString() : QString::fromUtf8(accountId.data(), qsizetype(accountId.size())),
        recordOf(presence.status, presence.mobile, activity, presence.customStatus, presence.rare));
}

void PresenceTable::merge(PresenceTable &&later)
{
    // The activities of `later` by their index here.
    QList<std::uint32_t> activities(later.m_activities.size(), 0);
    for (auto held = later.m_activityIndex.cbegin(); held != later.m_activityIndex.cend(); ++held) {
        const QByteArray &utf8 = held.key();
        activities[held.value()] = activityIndex(std::string_view(utf8.constData(), std::size_t(utf8.size())),
                                                 &later.m_activities[held.value()]);
    }
    for (auto held = later.m_numbered.begin(); held != later.m_numbered.end(); ++held) {
        held->activity = activities[held->activity];
        m_numbered.insert(held.key(), std::move(*held));
    }
    for (auto held = later.m_spelled.begin(); held != later.m_spelled.end(); ++held) {
        held->activity = activities[held->activity];
        m_spelled.insert(held.key(), std::move(*held));
    }
    later = PresenceTable();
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

} // namespace tarvolin
