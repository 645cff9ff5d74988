/*
 * Stores and looks up presences through two paths that share the same records. Single inserts turn
 * the activity into an index, find or append the record, then fill it in. A batch sizes the record
 * array once, lets each part write its own stretch with part-local indexes, and has takeParts
 * build the translation tables. After that, the steps rewrite those indexes and fill the shards,
 * and take hands over the table. Lookups are valid only once all steps have run, because a shard's
 * entries are uninitialised until its own step fills them.
 */
#include "state/store/presence_table.h"

#include "api/models/message_id.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

namespace tarvolin {

namespace {

constexpr std::uint64_t kHashFactor = 0x9E3779B97F4A7C15ull;
// Must be a power of two above 1: placeFor masks with size - 1, and a size of 1 would make it
// shift by 64 bits, which is undefined.
constexpr std::size_t kSmallestShard = 8;

} // namespace

PresenceTable::PresenceTable(PresenceTable &&other) noexcept
{
    *this = std::move(other);
}

PresenceTable &PresenceTable::operator=(PresenceTable &&other) noexcept
{
    // What is left of a moved table is an empty one.
    m_slots = std::move(other.m_slots);
    // With the array moved away, a stale count or room would let slotFor write through a null
    // pointer.
    m_used = std::exchange(other.m_used, 0);
    m_room = std::exchange(other.m_room, 0);
    m_shards = std::exchange(other.m_shards, {});
    m_spelled = std::exchange(other.m_spelled, {});
    m_activities = std::exchange(other.m_activities, Activities());
    // Index 0 has to stay a null entry, since presenceOf reads it for a record without rare parts.
    // An empty list would break the next lookup in the moved-from table.
    m_rares = std::exchange(other.m_rares, {QSharedDataPointer<Rare>()});
    return *this;
}

std::uint32_t PresenceTable::Activities::indexOf(std::string_view utf8, const QString *text)
{
    // Without the test of last, an empty activity would match the still empty lastUtf8 on a new
    // table and come back as 0, which means none.
    if (last != 0 && std::string_view(lastUtf8.constData(), std::size_t(lastUtf8.size())) == utf8)
        return last;
    // The key only wraps the caller's bytes, so a hit copies nothing. The insert below makes a
    // deep copy, as those bytes may be gone after the call.
    auto known = index.constFind(QByteArray::fromRawData(utf8.data(), qsizetype(utf8.size())));
    if (known == index.cend()) {
        texts.append(text ? *text : QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
        // texts starts with one null entry, so the first activity makes its size 2 and gets index
        // 1.
        known = index.insert(QByteArray(utf8.data(), qsizetype(utf8.size())), std::uint32_t(texts.size() - 1));
    }
    lastUtf8 = known.key();
    last = *known;
    return last;
}

std::size_t PresenceTable::shardOf(std::uint64_t number)
{
    // The top bits of a multiplicative hash: ids that differ in their low digits spread evenly.
    return std::size_t(number * kHashFactor >> 62);
}
static_assert(PresenceTable::Batch::kShards == 4, "shardOf() takes two bits");

qsizetype PresenceTable::size() const
{
    // m_used would count too much: it includes records replaced by a later duplicate and the gaps
    // between a batch's parts.
    qsizetype count = m_spelled.size();
    for (const Shard &shard : m_shards)
        count += qsizetype(shard.count);
    return count;
}

// The shard must have entries and at least one empty place, or the probe reads through null or
// runs forever. Callers check the count first, or go through enter, which keeps half the places
// empty.
std::size_t PresenceTable::placeFor(const Shard &shard, std::uint64_t number) const
{
    // The bits below those that chose the shard.
    const int bits = std::countr_zero(shard.size);
    const std::size_t mask = shard.size - 1;
    // The left shift drops the two shard bits and the right shift keeps the next ones. With 8
    // places, bits is 3, so the product is shifted right by 61 and its bits 61 to 59 give the
    // start, 0 to 7. The mask wraps a probe from 7 back to 0.
    for (std::size_t at = std::size_t((number * kHashFactor) << 2 >> (64 - bits));; at = (at + 1) & mask) {
        const std::uint32_t entry = shard.entries[at];
        if (entry == 0 || m_slots[entry - 1].number == number)
            return at;
    }
}

void PresenceTable::resize(Shard &shard, std::size_t size) const
{
    // make_unique clears the array, so each place starts out empty.
    Shard grown{.entries = std::make_unique<std::uint32_t[]>(size), .size = size, .count = shard.count};
    for (std::size_t i = 0; i < shard.size; ++i) {
        // An entry's starting place depends on the size, so each is placed anew by its record's
        // number. The records themselves do not move.
        if (const std::uint32_t entry = shard.entries[i])
            grown.entries[placeFor(grown, m_slots[entry - 1].number)] = entry;
    }
    shard = std::move(grown);
}

bool PresenceTable::enter(Shard &shard, std::uint64_t number, std::uint32_t at) const
{
    // Grows before placing, so at most half the places fill up. Size 8 takes four entries; at the
    // fifth, 2 * 5 > 8 and it becomes 16. A shard with no entries yet starts at 8 the same way.
    if (2 * (shard.count + 1) > shard.size)
        resize(shard, std::max(kSmallestShard, 2 * shard.size));
    std::uint32_t &entry = shard.entries[placeFor(shard, number)];
    const bool fresh = entry == 0;
    // A number already entered is pointed at the new record. The old one stays in the array with
    // no entry naming it.
    entry = at + 1;
    shard.count += fresh;
    return fresh;
}

// Replaces the array, so references and pointers to records do not survive the call. `slots` must
// be at least m_used, and the records beyond m_used are left uninitialised.
void PresenceTable::makeRoom(std::size_t slots)
{
    auto grown = std::make_unique_for_overwrite<Slot[]>(slots);
    if (m_used)
        std::memcpy(grown.get(), m_slots.get(), m_used * sizeof(Slot));
    m_slots = std::move(grown);
    m_room = slots;
}

const PresenceTable::Slot *PresenceTable::numberedSlot(std::uint64_t number) const
{
    const Shard &shard = m_shards[shardOf(number)];
    // An empty shard may have size 0 and no entries, which placeFor cannot handle.
    if (shard.count == 0)
        return nullptr;
    const std::uint32_t entry = shard.entries[placeFor(shard, number)];
    return entry ? &m_slots[entry - 1] : nullptr;
}

PresenceTable::Slot &PresenceTable::slotFor(std::uint64_t number)
{
    Shard &shard = m_shards[shardOf(number)];
    if (shard.count != 0) {
        if (const std::uint32_t entry = shard.entries[placeFor(shard, number)])
            return m_slots[entry - 1];
    }
    // Room goes from 0 to 8, then doubles, so appending costs constant time on average.
    if (m_used == m_room)
        makeRoom(std::max<std::size_t>(8, 2 * m_room));
    Slot &slot = m_slots[m_used];
    // The memory is uninitialised, and setRare reads `rare` to decide whether an entry exists, so
    // a leftover value there would index outside m_rares.
    slot = Slot{.number = number, .activity = 0, .rare = 0, .status = 0, .mobile = 0};
    enter(shard, number, std::uint32_t(m_used++));
    return slot;
}

void PresenceTable::setRare(Slot &slot, const std::optional<QString> &customStatus,
                            const QSharedDataPointer<PresenceExtras> &extras)
{
    if (!customStatus && !extras) {
        // Only the entry is emptied; the record keeps its index, so a later custom status reuses
        // the place instead of adding another.
        if (slot.rare)
            m_rares[slot.rare].reset();
        return;
    }
    auto *rare = new Rare;
    rare->customStatus = customStatus;
    rare->extras = extras;
    if (slot.rare) {
        m_rares[slot.rare] = rare;
    } else {
        // The size before the append is the new entry's index: with only the null entry present,
        // the first rare part gets 1.
        slot.rare = std::uint32_t(m_rares.size());
        m_rares.append(QSharedDataPointer<Rare>(rare));
    }
}

void PresenceTable::put(std::optional<std::uint64_t> number, const QString &spelled,
                        PresenceStatus status, bool mobile, std::uint32_t activity,
                        const std::optional<QString> &customStatus,
                        const QSharedDataPointer<PresenceExtras> &extras)
{
    // A new entry in m_spelled is value-initialised, so its `rare` is 0 like that of a fresh
    // numbered record. The reference stays valid below, as setRare changes only m_rares and the
    // record itself.
    Slot &slot = number ? slotFor(*number) : m_spelled[spelled];
    slot.status = std::uint32_t(status);
    slot.mobile = mobile;
    slot.activity = activity;
    setRare(slot, customStatus, extras);
}

void PresenceTable::insert(const Presence &presence)
{
    std::uint32_t activity = 0;
    if (presence.activity) {
        const QByteArray utf8 = presence.activity->toUtf8();
        activity = m_activities.indexOf(std::string_view(utf8.constData(), std::size_t(utf8.size())),
                                        &*presence.activity);
    }
    put(MessageId::numberIn(presence.accountId), presence.accountId, presence.status, presence.mobile,
        activity, presence.customStatus, presence.rare);
}

void PresenceTable::insert(const PresenceView &presence)
{
    const std::string_view accountId = presence.accountId;
    const std::optional<std::uint64_t> number = MessageId::numberIn(accountId);
    const std::uint32_t activity = presence.activity ? m_activities.indexOf(*presence.activity, nullptr) : 0;
    // put reads the spelled id only when there is no number, so a numeric id is not decoded to a
    // QString.
    put(number, number ? QString() : QString::fromUtf8(accountId.data(), qsizetype(accountId.size())),
        presence.status, presence.mobile, activity, presence.customStatus, presence.rare);
}

PresenceTable::Batch::Batch(std::size_t count)
{
    // All the room is made up front because parts keep raw pointers into the array; growing it
    // later would leave them dangling.
    m_table.makeRoom(count);
}

// Ranges handed out must not overlap, as parts write to them without locks. The count kept here is
// what takeParts and steps rely on.
PresenceTable::Part PresenceTable::Batch::part(std::size_t from, std::size_t count)
{
    Q_ASSERT(from + count <= m_table.m_room);
    ++m_parts;
    return Part(m_table.m_slots.get() + from, from, count);
}

// Touches only the part's own members and its own stretch of records, so different parts can be
// filled on different threads. Activity and rare indexes are local to the part until the batch
// translates them, and duplicates are left for the batch to settle.
void PresenceTable::Part::insert(const PresenceView &presence)
{
    const std::string_view accountId = presence.accountId;
    Slot slot{.number = 0,
              .activity = presence.activity ? m_activities.indexOf(*presence.activity, nullptr) : 0,
              .rare = 0,
              .status = std::uint32_t(presence.status),
              .mobile = presence.mobile};
    if (presence.customStatus || presence.rare) {
        auto *rare = new Rare;
        rare->customStatus = presence.customStatus;
        rare->extras = presence.rare;
        m_rares.emplace_back(rare);
        slot.rare = std::uint32_t(m_rares.size());
    }
    if (const std::optional<std::uint64_t> number = MessageId::numberIn(accountId)) {
        Q_ASSERT(m_used < m_size);
        slot.number = *number;
        m_room[m_used++] = slot;
    } else {
        m_spelled.emplace_back(QString::fromUtf8(accountId.data(), qsizetype(accountId.size())), slot);
    }
}

// Writes the table's shared lists and hashes, so it runs once, on one thread, after the parts are
// filled and before any step.
void PresenceTable::Batch::takeParts(std::vector<Part> &parts)
{
    Q_ASSERT(parts.size() == m_parts);
    PresenceTable &table = m_table;
    m_taken.reserve(parts.size());
    for (Part &part : parts) {
        // rareBase turns a part's index, counted from 1, into the table's. With only the null
        // entry the base is 0, so 1 stays 1. If that part brings three, the size is 4, the next
        // base is 3 and the next part's 1 becomes 4.
        Taken &taken = m_taken.emplace_back(Taken{.from = part.m_from,
                                                  .used = part.m_used,
                                                  .activityInTable = {},
                                                  .rareBase = std::uint32_t(table.m_rares.size() - 1)});
        const Activities &theirs = part.m_activities;
        // Entry 0 has no activity in the index and stays 0, so none translates to none.
        taken.activityInTable.assign(std::size_t(theirs.texts.size()), 0);
        for (auto held = theirs.index.cbegin(); held != theirs.index.cend(); ++held) {
            const QByteArray &utf8 = held.key();
            taken.activityInTable[held.value()] = table.m_activities.indexOf(
                std::string_view(utf8.constData(), std::size_t(utf8.size())), &theirs.texts[held.value()]);
        }
        // A part's rare parts follow those of the parts before it.
        for (QSharedDataPointer<Rare> &rare : part.m_rares)
            table.m_rares.append(std::move(rare));
        part.m_rares = {};
        for (auto &[spelled, slot] : part.m_spelled) {
            // Records held as text are translated here, since the steps go over only the numbered
            // ones. Inserting replaces an earlier record of the same id, so the last one read
            // counts.
            slot.activity = taken.activityInTable[slot.activity];
            slot.rare = slot.rare ? slot.rare + taken.rareBase : 0;
            table.m_spelled.insert(spelled, slot);
        }
        part.m_spelled = {};
        // The places an id held as text left unused are never named by an index.
        std::fill_n(part.m_room + part.m_used, part.m_size - part.m_used, Slot{});
        // Reaches the end of the farthest part, gaps included, so that later single inserts append
        // behind all of them.
        table.m_used = std::max(table.m_used, part.m_from + part.m_size);
    }
    // A little over an even share each, so that an uneven spread seldom grows a shard.
    const std::size_t share = table.m_used / kShards + table.m_used / 32;
    for (Shard &shard : table.m_shards) {
        shard.size = std::max(kSmallestShard, std::bit_ceil(2 * share));
        // Left uncleared here; the shard's own step clears it on its thread.
        shard.entries = std::make_unique_for_overwrite<std::uint32_t[]>(shard.size);
    }
}

std::size_t PresenceTable::Batch::steps() const
{
    return m_parts + kShards;
}

void PresenceTable::Batch::takeStep(std::size_t step)
{
    // With three parts, steps 0 to 2 translate their records and steps 3 to 6 fill shards 0 to 3.
    // Translation is done in place, so running a part's step twice would translate indexes that
    // are already the table's.
    if (step < m_taken.size()) {
        // A part's records name the table's activities and rare parts. Only this step writes
        // them, and the shards read only their numbers.
        const Taken &taken = m_taken[step];
        for (Slot &slot : std::span(m_table.m_slots.get() + taken.from, taken.used)) {
            slot.activity = taken.activityInTable[slot.activity];
            slot.rare = slot.rare ? slot.rare + taken.rareBase : 0;
        }
        return;
    }
    // Every shard's step looks at every record, but enters only those of its own shard, in the
    // order read, so that of an account listed twice the last counts.
    // Filled apart from the table, whose shards share a cache line.
    const std::size_t index = step - m_taken.size();
    Shard shard = std::move(m_table.m_shards[index]);
    std::fill_n(shard.entries.get(), shard.size, 0);
    for (const Taken &taken : m_taken) {
        // Stops at the part's used count; the cleared records behind it would otherwise be entered
        // as account 0.
        for (std::size_t at = taken.from; at < taken.from + taken.used; ++at) {
            const std::uint64_t number = m_table.m_slots[at].number;
            if (shardOf(number) == index)
                m_table.enter(shard, number, std::uint32_t(at));
        }
    }
    m_table.m_shards[index] = std::move(shard);
}

const PresenceTable::Slot *PresenceTable::slotFor(const QString &accountId) const
{
    if (const auto number = MessageId::numberIn(accountId))
        return numberedSlot(*number);
    // A numeric id is never put in m_spelled, so each id has just one place to be looked up.
    const auto held = m_spelled.constFind(accountId);
    return held == m_spelled.cend() ? nullptr : &*held;
}

const PresenceTable::Slot *PresenceTable::slotFor(const MessageId &accountId) const
{
    if (const auto number = accountId.number())
        return numberedSlot(*number);
    return slotFor(accountId.text());
}

Presence PresenceTable::presenceOf(QString accountId, const Slot &slot) const
{
    Presence presence{.accountId = std::move(accountId),
                      .status = PresenceStatus(slot.status),
                      .mobile = bool(slot.mobile)};
    if (slot.activity != 0)
        presence.activity = m_activities.texts[slot.activity];
    // No test of the index is needed: 0 names the null entry, and an entry emptied by setRare is
    // null too.
    if (const Rare *rare = m_rares[slot.rare].constData()) {
        presence.customStatus = rare->customStatus;
        presence.rare = rare->extras;
    }
    return presence;
}

std::optional<Presence> PresenceTable::find(const QString &accountId) const
{
    const Slot *slot = slotFor(accountId);
    if (!slot)
        return std::nullopt;
    return presenceOf(accountId, *slot);
}

PresenceStatus PresenceTable::statusOf(const QString &accountId) const
{
    return statusIn(slotFor(accountId));
}

PresenceStatus PresenceTable::statusOf(const MessageId &accountId) const
{
    return statusIn(slotFor(accountId));
}

PresenceStatus PresenceTable::statusIn(const Slot *slot)
{
    if (!slot)
        return PresenceStatus::Offline;
    const auto status = PresenceStatus(slot->status);
    // The mobile flag changes only Online; with another status it is ignored here, though find
    // still returns it.
    if (status == PresenceStatus::Online && slot->mobile)
        return PresenceStatus::Mobile;
    return status;
}

} // namespace tarvolin
