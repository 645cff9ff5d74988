// Everyone's presence by account id, held compactly for the tens of thousands a large account
// brings: a plain decimal id is held as its 64-bit value, the record beside it is 16 bytes, and
// each distinct activity is kept once.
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
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvolin {

class PresenceTable
{
    struct Record;

public:
    // Held in a few shards by the id's hash, so that the presences of a large list, read in
    // parts on several threads, are taken in on several threads too: one shard each.
    static constexpr std::size_t kShards = 4;
    class Batch;
    class Part;

    void reserve(qsizetype count);
    // Of an account given twice the last counts.
    void insert(const Presence &presence);
    void insert(const PresenceView &presence);

    // Takes in parts read apart as if their presences were inserted one part after another: the
    // activities of every part first, then each shard, on any thread, but no two on one shard at
    // once, and last the ids that are not numbers.
    void takeActivities(std::vector<Part> &parts);
    void takeShard(std::size_t shard, std::vector<Part> &parts);
    void takeSpelled(std::vector<Part> &parts);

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
    struct Record
    {
        std::uint8_t status = std::uint8_t(PresenceStatus::Offline);
        bool mobile = false;
        std::uint32_t activity = 0;   // an index into the activities' texts; 0 is none
        QSharedDataPointer<Rare> rare;
    };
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

    static std::size_t shardOf(std::uint64_t number);
    static Record recordOf(PresenceStatus status, bool mobile, std::uint32_t activity,
                           const std::optional<QString> &customStatus,
                           const QSharedDataPointer<PresenceExtras> &extras);
    static Record recordOf(const PresenceView &presence, Activities &activities);
    void put(std::optional<std::uint64_t> number, const QString &spelled, Record record);
    const Record *recordFor(const QString &accountId) const;
    const Record *recordFor(const MessageId &accountId) const;
    const Record *numberedRecord(std::uint64_t number) const;
    static PresenceStatus statusIn(const Record *record);
    Presence presenceOf(QString accountId, const Record &record) const;

    std::array<QHash<std::uint64_t, Record>, kShards> m_numbered;
    // Ids that are not plain decimal numbers, which the backend never sends in practice.
    QHash<QString, Record> m_spelled;
    Activities m_activities;
};

// Room for the presences of one list read in parts: one block for all the parts, made and freed
// on the thread that owns the batch rather than left behind in the heaps of the reading threads.
class PresenceTable::Batch
{
public:
    explicit Batch(std::size_t count) : m_room(count) {}
    // The part that holds the `count` presences from place `from` on.
    Part part(std::size_t from, std::size_t count);

private:
    std::vector<std::pair<std::uint64_t, Record>> m_room;
};

// Presences read on their own, in the order read, for a table to take in with other parts.
class PresenceTable::Part
{
public:
    Part() = default;
    // At most as many as the part has room for.
    void insert(const PresenceView &presence);

private:
    friend class PresenceTable;
    explicit Part(std::span<std::pair<std::uint64_t, Record>> room) : m_room(room) {}

    std::span<std::pair<std::uint64_t, Record>> m_room;
    std::size_t m_numbered = 0;   // how much of the room is filled
    std::vector<std::pair<QString, Record>> m_spelled;
    Activities m_activities;
    std::vector<std::uint32_t> m_activityInTable;   // by the index here, once taken in
};

template<typename Fn>
void PresenceTable::forEach(Fn &&fn) const
{
    for (const auto &shard : m_numbered) {
        for (auto held = shard.cbegin(); held != shard.cend(); ++held)
            fn(presenceOf(QString::number(held.key()), held.value()));
    }
    for (auto held = m_spelled.cbegin(); held != m_spelled.cend(); ++held)
        fn(presenceOf(held.key(), held.value()));
}

} // namespace tarvolin
