// Everyone's presence by account id, held compactly for the tens of thousands a large account
// brings: a plain decimal id is held as its 64-bit value in a flat array of 16-byte records, found
// through a few open-addressed indexes beside it, and each distinct activity is kept once.
#pragma once

#include "api/models/message_id.h"
#include "api/models/presence.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvolin {

class PresenceTable
{
public:
    class Batch;
    class Part;

    PresenceTable() = default;
    PresenceTable(PresenceTable &&other) noexcept;
    PresenceTable &operator=(PresenceTable &&other) noexcept;

    // Of an account given twice the last counts.
    void insert(const Presence &presence);
    void insert(const PresenceView &presence);

    std::optional<Presence> find(const QString &accountId) const;
    // The presence's status, Mobile when online on a phone, Offline when none is held.
    PresenceStatus statusOf(const QString &accountId) const;
    PresenceStatus statusOf(const MessageId &accountId) const;
    qsizetype size() const;
    // Calls fn(presence) for every presence held, in no particular order.
    template<typename Fn>
    void forEach(Fn &&fn) const;

private:
    // The status line and the extras, which few people have.
    struct Rare : QSharedData
    {
        std::optional<QString> customStatus;
        QSharedDataPointer<PresenceExtras> extras;
    };
    // Trivial, so that the records of a large list are written in place by the threads that read
    // them, with no pass that clears them first.
    struct Slot
    {
        std::uint64_t number;   // the account id; unused for an id held as text
        std::uint32_t activity;   // an index into the activities' texts; 0 is none
        // An index into the rare parts; 0 is none. An account keeps its entry once it has one,
        // so there are never more entries than accounts.
        std::uint32_t rare : 24;
        std::uint32_t status : 7;
        std::uint32_t mobile : 1;
    };
    static_assert(sizeof(Slot) == 16);
    // Each distinct activity once, by index.
    struct Activities
    {
        // The index of the activity spelled `utf8`, kept on first sight (as `text` when given).
        std::uint32_t indexOf(std::string_view utf8, const QString *text);

        QList<QString> texts{QString()};
        QHash<QByteArray, std::uint32_t> index;   // by the UTF-8 text
        // The one found last, as most people in a row play the same few games.
        QByteArray lastUtf8;
        std::uint32_t last = 0;
    };

    // Found by the id's hash in one of a few indexes (its top bits), each open-addressed and
    // probed linearly, so that the indexes of a large list are filled side by side.
    static constexpr std::size_t kShards = 4;
    struct Shard
    {
        // A slot's place + 1; 0 is empty.
        std::unique_ptr<std::uint32_t[]> entries;
        std::size_t size = 0;   // a power of two, at least twice the count
        std::size_t count = 0;
    };
    static std::size_t shardOf(std::uint64_t number);

    void makeRoom(std::size_t slots);
    // Makes the shard's index `size` entries, with the entries it held.
    void resize(Shard &shard, std::size_t size) const;
    // The place in the shard's index of the entry for `number`, or of the empty one where it
    // would go.
    std::size_t placeFor(const Shard &shard, std::uint64_t number) const;
    // Has the entry for `number` name slot `at`; true when `number` had none.
    bool enter(Shard &shard, std::uint64_t number, std::uint32_t at) const;
    const Slot *numberedSlot(std::uint64_t number) const;
    // The record of `number`, a fresh one when it has none.
    Slot &slotFor(std::uint64_t number);
    const Slot *slotFor(const QString &accountId) const;
    const Slot *slotFor(const MessageId &accountId) const;
    void setRare(Slot &slot, const std::optional<QString> &customStatus,
                 const QSharedDataPointer<PresenceExtras> &extras);
    void put(std::optional<std::uint64_t> number, const QString &spelled, PresenceStatus status,
             bool mobile, std::uint32_t activity, const std::optional<QString> &customStatus,
             const QSharedDataPointer<PresenceExtras> &extras);
    static PresenceStatus statusIn(const Slot *slot);
    Presence presenceOf(QString accountId, const Slot &slot) const;

    std::unique_ptr<Slot[]> m_slots;
    std::size_t m_used = 0;   // slots written; a few may be left behind by an id listed twice
    std::size_t m_room = 0;
    std::array<Shard, kShards> m_shards;
    // Ids that are not plain decimal numbers, which the backend never sends in practice.
    QHash<QString, Slot> m_spelled;
    Activities m_activities;
    QList<QSharedDataPointer<Rare>> m_rares{QSharedDataPointer<Rare>()};
};

// The presences of one list read in parts side by side, straight into the records of the table
// that takes them; the parts are taken in, then the shards' indexes filled side by side.
class PresenceTable::Batch
{
public:
    static constexpr std::size_t kShards = PresenceTable::kShards;

    explicit Batch(std::size_t count);
    // The part that reads the `count` presences from place `from` on.
    Part part(std::size_t from, std::size_t count);
    // Takes in the parts as if their presences were inserted one part after another: first
    // their activities, rare parts and ids held as text, then in steps (as many as there are
    // parts and shards) that run side by side on any threads, each once, and last the table.
    void takeParts(std::vector<Part> &parts);
    std::size_t steps() const;
    void takeStep(std::size_t step);
    PresenceTable take() { return std::move(m_table); }

private:
    // A part's records, and where its activities are in the table's.
    struct Taken
    {
        std::size_t from;
        std::size_t used;
        std::vector<std::uint32_t> activityInTable;
        std::uint32_t rareBase;
    };

    PresenceTable m_table;
    std::size_t m_parts = 0;   // made so far
    std::vector<Taken> m_taken;
};

// Presences read on their own thread, for their batch to take in with the other parts; a cache
// line of its own, as the parts of one list are read side by side.
class alignas(64) PresenceTable::Part
{
public:
    // At most as many as the part has room for.
    void insert(const PresenceView &presence);

private:
    friend class PresenceTable;
    Part(Slot *room, std::size_t from, std::size_t count) : m_room(room), m_from(from), m_size(count) {}

    Slot *m_room;   // the table's records from place `m_from` on
    std::size_t m_from;
    std::size_t m_size;
    std::size_t m_used = 0;
    std::vector<std::pair<QString, Slot>> m_spelled;
    Activities m_activities;
    // The rare parts read here; a record's index counts from 1 until the batch takes them.
    std::vector<QSharedDataPointer<Rare>> m_rares;
};

template<typename Fn>
void PresenceTable::forEach(Fn &&fn) const
{
    for (const Shard &shard : m_shards) {
        for (std::size_t i = 0; i < shard.size; ++i) {
            if (const std::uint32_t entry = shard.entries[i]) {
                const Slot &slot = m_slots[entry - 1];
                fn(presenceOf(QString::number(slot.number), slot));
            }
        }
    }
    for (auto held = m_spelled.cbegin(); held != m_spelled.cend(); ++held)
        fn(presenceOf(held.key(), held.value()));
}

} // namespace tarvolin
