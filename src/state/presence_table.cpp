/*
 * Keeps presences in a flat array of slots, found through an open-addressing index whose entries
 * are the slot's place plus one, with 0 for empty. Ids that are not numbers go to a separate hash
 * by text. Activity texts and the rarely present fields sit in side lists that a slot names by
 * index, 0 being none. A table is filled either one presence at a time by insert, or through a
 * Batch, whose parts write separate ranges of one slot array and claim index entries atomically
 * until take joins their side lists.
 */
#include "state/presence_table.h"

#include "api/models/message_id.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <span>

namespace tarvolin {

namespace {

// A power of two, as the probe mask needs, and above 1, since an index of one entry would make
// firstProbe shift by 64 bits.
constexpr std::size_t kSmallestIndex = 16;

} // namespace

PresenceTable::PresenceTable(PresenceTable &&other) noexcept
{
    *this = std::move(other);
}

PresenceTable &PresenceTable::operator=(PresenceTable &&other) noexcept
{
    // What is left of a moved table is an empty one.
    m_slots = std::move(other.m_slots);
    // Moving a plain number only copies it, so the counts are exchanged for zero; otherwise the
    // source would still claim slots whose array has gone.
    m_used = std::exchange(other.m_used, 0);
    m_room = std::exchange(other.m_room, 0);
    m_index = std::move(other.m_index);
    m_indexSize = std::exchange(other.m_indexSize, 0);
    m_count = std::exchange(other.m_count, 0);
    m_spelled = std::exchange(other.m_spelled, {});
    m_activities = std::exchange(other.m_activities, Activities());
    // The source gets back its null entry at 0, which presenceOf reads for a slot without rare
    // fields.
    m_rares = std::exchange(other.m_rares, {QSharedDataPointer<Rare>()});
    return *this;
}

std::uint32_t PresenceTable::Activities::indexOf(std::string_view utf8, const QString *text)
{
    // Until something has been found, lastUtf8 is empty and would match an empty activity; the
    // test of last keeps that from being answered with 0, which means none.
    if (last != 0 && std::string_view(lastUtf8.constData(), std::size_t(lastUtf8.size())) == utf8)
        return last;
    // The lookup borrows the caller's bytes without a copy. Only a new activity gets its own copy
    // as key, since the caller's buffer may be gone later.
    auto known = index.constFind(QByteArray::fromRawData(utf8.data(), qsizetype(utf8.size())));
    if (known == index.cend()) {
        // The list starts with a blank text at 0, so the first activity is appended at 1 and gets
        // that index.
        texts.append(text ? *text : QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
        known = index.insert(QByteArray(utf8.data(), qsizetype(utf8.size())), std::uint32_t(texts.size() - 1));
    }
    lastUtf8 = known.key();
    last = *known;
    return last;
}

std::size_t PresenceTable::firstProbe(std::uint64_t number) const
{
    // The top bits of a multiplicative hash: ids that differ in their low digits spread evenly.
    const int bits = std::countr_zero(m_indexSize);
    // With an index of 16 entries bits is 4, and the shift by 60 leaves a place from 0 to 15.
    return std::size_t((number * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

// Grows the slots and the index to hold at least this many; neither shrinks. Growth replaces the
// slot array, so references to slots taken earlier no longer hold.
void PresenceTable::makeRoom(std::size_t slots)
{
    if (slots > m_room) {
        // The new slots are left uninitialised: only the first m_used are copied in, and those
        // beyond must be written before they are read.
        auto grown = std::make_unique_for_overwrite<Slot[]>(slots);
        if (m_used)
            std::memcpy(grown.get(), m_slots.get(), m_used * sizeof(Slot));
        m_slots = std::move(grown);
        m_room = slots;
    }
    // At least twice the slots, rounded up to a power of two: 8 slots give 16 entries, 100 give
    // 256. At most half the index is filled, so a probe meets an empty entry and ends.
    const std::size_t wanted = std::max(kSmallestIndex, std::bit_ceil(2 * slots));
    if (wanted <= m_indexSize)
        return;
    std::unique_ptr<std::uint32_t[]> old = std::exchange(m_index, std::make_unique<std::uint32_t[]>(wanted));
    const std::size_t oldSize = std::exchange(m_indexSize, wanted);
    // The entries themselves stay valid, as slots keep their places, but where they belong depends
    // on the index size. placeFor works with the new index, size and slots, so all three must be
    // in place before this loop.
    for (std::size_t i = 0; i < oldSize; ++i) {
        if (const std::uint32_t entry = old[i])
            m_index[placeFor(m_slots[entry - 1].number)] = entry;
    }
}

// Steps from the first probe to the next entry, wrapping at the end, and returns where the number
// is listed or, if it is not, the empty entry where it belongs. The index must exist and have an
// empty entry.
std::size_t PresenceTable::placeFor(std::uint64_t number) const
{
    for (std::size_t at = firstProbe(number);; at = (at + 1) & (m_indexSize - 1)) {
        const std::uint32_t entry = m_index[at];
        if (entry == 0 || m_slots[entry - 1].number == number)
            return at;
    }
}

const PresenceTable::Slot *PresenceTable::numberedSlot(std::uint64_t number) const
{
    // A table that has not yet made room has no index to probe.
    if (!m_index)
        return nullptr;
    const std::uint32_t entry = m_index[placeFor(number)];
    return entry ? &m_slots[entry - 1] : nullptr;
}

// Finds the slot of a number or appends a blank one. The reference lasts only until the slots grow
// again, which they do from 0 to 8 and then by doubling.
PresenceTable::Slot &PresenceTable::slotFor(std::uint64_t number)
{
    if (m_index) {
        if (const std::uint32_t entry = m_index[placeFor(number)])
            return m_slots[entry - 1];
    }
    // The index is kept at least twice the room, so room for one more is room in the index too.
    if (m_used == m_room)
        makeRoom(std::max<std::size_t>(8, 2 * m_room));
    Slot &slot = m_slots[m_used];
    slot = Slot{.number = number, .activity = 0, .rare = 0, .status = 0, .mobile = 0};
    // The raised count is also the place plus one: the first slot, at place 0, is entered as 1.
    m_index[placeFor(number)] = std::uint32_t(++m_used);
    ++m_count;
    return slot;
}

void PresenceTable::setRare(Slot &slot, const std::optional<QString> &customStatus,
                            const QSharedDataPointer<PresenceExtras> &extras)
{
    if (!customStatus && !extras) {
        // The slot keeps its index to the emptied entry, so a later status reuses that entry
        // instead of lengthening the list.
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
        slot.rare = std::uint32_t(m_rares.size());
        m_rares.append(QSharedDataPointer<Rare>(rare));
    }
}

void PresenceTable::put(std::optional<std::uint64_t> number, const QString &spelled,
                        PresenceStatus status, bool mobile, std::uint32_t activity,
                        const std::optional<QString> &customStatus,
                        const QSharedDataPointer<PresenceExtras> &extras)
{
    // An account already held gets its old slot back with its rare index, so setRare replaces that
    // entry rather than appending another.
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
    // No ready text is passed, so the UTF-8 is converted only when the activity is new to the
    // table.
    const std::uint32_t activity = presence.activity ? m_activities.indexOf(*presence.activity, nullptr) : 0;
    put(number, number ? QString() : QString::fromUtf8(accountId.data(), qsizetype(accountId.size())),
        presence.status, presence.mobile, activity, presence.customStatus, presence.rare);
}

// All the room is made before any part exists, because parts write to the slots and the index from
// their own threads and neither may be reallocated meanwhile.
PresenceTable::Batch::Batch(std::size_t count)
{
    m_table.makeRoom(count);
}

// The ranges of different parts must not overlap and must lie within the batch's count. A part
// points into the batch, which has to outlive its use.
PresenceTable::Part PresenceTable::Batch::part(std::size_t from, std::size_t count)
{
    return Part(&m_table, from, count);
}

// Returns true only when the number was not listed before, so duplicates are counted once. For one
// id at places 3 and 7 the entries are 4 and 8: if 8 comes first, 4 gives way to it; if 4 comes
// first, 8 replaces it. The second to arrive returns false either way.
bool PresenceTable::Part::claim(std::uint64_t number, std::uint32_t at)
{
    // An entry names the place + 1. The record at a place is written before its entry is
    // published, and entries only ever move to later places, so the last listed wins whatever
    // the order in which the parts get there.
    const std::uint32_t mine = at + 1;
    PresenceTable &table = *m_table;
    for (std::size_t probe = table.firstProbe(number);; probe = (probe + 1) & (table.m_indexSize - 1)) {
        std::atomic_ref<std::uint32_t> entry(table.m_index[probe]);
        // Acquire pairs with the release in the exchanges below, so the slot this entry names can
        // be read in full.
        std::uint32_t held = entry.load(std::memory_order_acquire);
        for (;;) {
            if (held == 0) {
                if (entry.compare_exchange_weak(held, mine, std::memory_order_acq_rel))
                    return true;
                // The exchange may fail for no reason or because another part took the entry; held
                // now has the current value, so the same entry is judged again.
                continue;
            }
            if (table.m_slots[held - 1].number != number)
                break;
            if (held > mine || entry.compare_exchange_weak(held, mine, std::memory_order_acq_rel))
                return false;
        }
    }
}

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
        // Counted after the append, so the part's first rare is 1 and 0 still means none.
        slot.rare = std::uint32_t(m_rares.size());
    }
    if (const std::optional<std::uint64_t> number = MessageId::numberIn(accountId)) {
        Q_ASSERT(m_used < m_room);
        slot.number = *number;
        const auto at = std::uint32_t(m_from + m_used++);
        m_table->m_slots[at] = slot;
        m_fresh += claim(*number, at);
    } else {
        // Text ids wait in the part, in reading order, since the table's hash cannot be written
        // from several threads.
        m_spelled.emplace_back(QString::fromUtf8(accountId.data(), qsizetype(accountId.size())), slot);
    }
}

// Joins the parts once all of them have finished inserting. They must come in list order, so that
// the later of two equal text ids wins.
PresenceTable PresenceTable::Batch::take(std::vector<Part> &parts)
{
    PresenceTable &table = m_table;
    std::vector<std::uint32_t> activityInTable;
    for (Part &part : parts) {
        // Maps the part's activity indexes to the table's. Index 0 is not in the part's hash, so
        // it stays 0, none.
        activityInTable.assign(std::size_t(part.m_activities.texts.size()), 0);
        const Activities &theirs = part.m_activities;
        for (auto held = theirs.index.cbegin(); held != theirs.index.cend(); ++held) {
            const QByteArray &utf8 = held.key();
            activityInTable[held.value()] = table.m_activities.indexOf(
                std::string_view(utf8.constData(), std::size_t(utf8.size())), &theirs.texts[held.value()]);
        }
        // A part's rare parts follow those of the parts before it.
        const auto rareBase = std::uint32_t(table.m_rares.size() - 1);
        for (QSharedDataPointer<Rare> &rare : part.m_rares)
            table.m_rares.append(std::move(rare));
        const auto inTable = [&](Slot &slot) {
            slot.activity = activityInTable[slot.activity];
            // With three rares already taken in, the list has four entries counting the null one,
            // rareBase is 3, and a part's 1 becomes 4.
            if (slot.rare)
                slot.rare += rareBase;
        };
        for (Slot &slot : std::span(table.m_slots.get() + part.m_from, part.m_used))
            inTable(slot);
        // The places an id held as text left unused are never named by the index.
        std::fill_n(table.m_slots.get() + part.m_from + part.m_used, part.m_room - part.m_used, Slot{});
        for (auto &[spelled, slot] : part.m_spelled) {
            inTable(slot);
            table.m_spelled.insert(spelled, slot);
        }
        table.m_count += part.m_fresh;
        // Counts the whole range, unused places included, so that later inserts append behind it.
        // Hence m_used can exceed m_count, the number of distinct numeric ids.
        table.m_used = std::max(table.m_used, part.m_from + part.m_room);
    }
    // The name is a reference to a member, which a plain return would not move from. The batch is
    // left with an empty table.
    return std::move(table);
}

// Null when the account is not held. The pointer leads into the table and lasts only until the
// table changes.
const PresenceTable::Slot *PresenceTable::slotFor(const QString &accountId) const
{
    if (const auto number = MessageId::numberIn(accountId))
        return numberedSlot(*number);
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
    // Entry 0 stays null, so a slot without rare fields needs no test of its own.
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
    // Only Online gives way to Mobile; another status is returned as held even when the mobile
    // mark is set.
    if (status == PresenceStatus::Online && slot->mobile)
        return PresenceStatus::Mobile;
    return status;
}

} // namespace tarvolin
