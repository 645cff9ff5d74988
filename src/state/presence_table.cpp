#include "state/presence_table.h"

#include "api/models/message_id.h"

namespace tarvolin {

std::size_t PresenceTable::shardOf(std::uint64_t number)
{
    // The top bits of a multiplicative hash: ids that differ in their low digits spread evenly.
    return std::size_t((number * 0x9E3779B97F4A7C15ull) >> 62);
}
static_assert(PresenceTable::kShards == 4, "shardOf() takes two bits");

void PresenceTable::reserve(qsizetype count)
{
    // A little over an even share each, so that an uneven spread seldom grows a shard.
    for (auto &shard : m_numbered)
        shard.reserve(count / qsizetype(kShards) + count / 32);
}

qsizetype PresenceTable::size() const
{
    qsizetype count = m_spelled.size();
    for (const auto &shard : m_numbered)
        count += shard.size();
    return count;
}

std::uint32_t PresenceTable::Activities::indexOf(std::string_view utf8, const QString *text)
{
    if (last != 0 && std::string_view(lastUtf8.constData(), std::size_t(lastUtf8.size())) == utf8)
        return last;
    auto known = index.constFind(QByteArray::fromRawData(utf8.data(), qsizetype(utf8.size())));
    if (known == index.cend()) {
        texts.append(text ? *text : QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
        known = index.insert(QByteArray(utf8.data(), qsizetype(utf8.size())), std::uint32_t(texts.size() - 1));
    }
    lastUtf8 = known.key();
    last = *known;
    return last;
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

PresenceTable::Record PresenceTable::recordOf(const PresenceView &presence, Activities &activities)
{
    const std::uint32_t activity = presence.activity ? activities.indexOf(*presence.activity, nullptr) : 0;
    return recordOf(presence.status, presence.mobile, activity, presence.customStatus, presence.rare);
}

void PresenceTable::put(std::optional<std::uint64_t> number, const QString &spelled, Record record)
{
    if (number)
        m_numbered[shardOf(*number)].insert(*number, std::move(record));
    else
        m_spelled.insert(spelled, std::move(record));
}

void PresenceTable::insert(const Presence &presence)
{
    std::uint32_t activity = 0;
    if (presence.activity) {
        const QByteArray utf8 = presence.activity->toUtf8();
        activity = m_activities.indexOf(std::string_view(utf8.constData(), std::size_t(utf8.size())),
                                        &*presence.activity);
    }
    put(MessageId::numberIn(presence.accountId), presence.accountId,
        recordOf(presence.status, presence.mobile, activity, presence.customStatus, presence.rare));
}

void PresenceTable::insert(const PresenceView &presence)
{
    const std::string_view accountId = presence.accountId;
    const std::optional<std::uint64_t> number = MessageId::numberIn(accountId);
    put(number, number ? QString() : QString::fromUtf8(accountId.data(), qsizetype(accountId.size())),
        recordOf(presence, m_activities));
}

PresenceTable::Part PresenceTable::Batch::part(std::size_t from, std::size_t count)
{
    return Part(std::span(m_room).subspan(from, count));
}

void PresenceTable::Part::insert(const PresenceView &presence)
{
    const std::string_view accountId = presence.accountId;
    Record record = recordOf(presence, m_activities);
    if (const std::optional<std::uint64_t> number = MessageId::numberIn(accountId)) {
        Q_ASSERT(m_numbered < m_room.size());
        m_room[m_numbered++] = {*number, std::move(record)};
    } else {
        m_spelled.emplace_back(QString::fromUtf8(accountId.data(), qsizetype(accountId.size())), std::move(record));
    }
}

void PresenceTable::takeActivities(std::vector<Part> &parts)
{
    for (Part &part : parts) {
        part.m_activityInTable.assign(std::size_t(part.m_activities.texts.size()), 0);
        const Activities &theirs = part.m_activities;
        for (auto held = theirs.index.cbegin(); held != theirs.index.cend(); ++held) {
            const QByteArray &utf8 = held.key();
            part.m_activityInTable[held.value()] = m_activities.indexOf(
                std::string_view(utf8.constData(), std::size_t(utf8.size())), &theirs.texts[held.value()]);
        }
    }
}

void PresenceTable::takeShard(std::size_t shard, std::vector<Part> &parts)
{
    // Every shard's thread looks at every id, but moves only the records of its own shard.
    for (Part &part : parts) {
        for (auto &[number, record] : part.m_room.first(part.m_numbered)) {
            if (shardOf(number) != shard)
                continue;
            record.activity = part.m_activityInTable[record.activity];
            m_numbered[shard].insert(number, std::move(record));
        }
    }
}

void PresenceTable::takeSpelled(std::vector<Part> &parts)
{
    for (Part &part : parts) {
        for (auto &[spelled, record] : part.m_spelled) {
            record.activity = part.m_activityInTable[record.activity];
            m_spelled.insert(spelled, std::move(record));
        }
        part.m_spelled = {};
    }
}

const PresenceTable::Record *PresenceTable::recordFor(const QString &accountId) const
{
    if (const auto number = MessageId::numberIn(accountId))
        return numberedRecord(*number);
    const auto held = m_spelled.constFind(accountId);
    return held == m_spelled.cend() ? nullptr : &*held;
}

Presence PresenceTable::presenceOf(QString accountId, const Record &record) const
{
    Presence presence{.accountId = std::move(accountId),
                      .status = PresenceStatus(record.status),
                      .mobile = record.mobile};
    if (record.activity != 0)
        presence.activity = m_activities.texts[record.activity];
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

const PresenceTable::Record *PresenceTable::recordFor(const MessageId &accountId) const
{
    if (const auto number = accountId.number())
        return numberedRecord(*number);
    return recordFor(accountId.text());
}

const PresenceTable::Record *PresenceTable::numberedRecord(std::uint64_t number) const
{
    const auto &shard = m_numbered[shardOf(number)];
    const auto held = shard.constFind(number);
    return held == shard.cend() ? nullptr : &*held;
}

PresenceStatus PresenceTable::statusOf(const QString &accountId) const
{
    return statusIn(recordFor(accountId));
}

PresenceStatus PresenceTable::statusOf(const MessageId &accountId) const
{
    return statusIn(recordFor(accountId));
}

PresenceStatus PresenceTable::statusIn(const Record *record)
{
    if (!record)
        return PresenceStatus::Offline;
    const auto status = PresenceStatus(record->status);
    if (status == PresenceStatus::Online && record->mobile)
        return PresenceStatus::Mobile;
    return status;
}

} // namespace tarvolin
