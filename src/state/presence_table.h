// Everyone's presence by account id, held compactly for the tens of thousands a large account
// brings: a plain decimal id is held as its 64-bit value, the record beside it is 16 bytes, and
// each distinct activity is kept once.
#pragma once

#include "api/models/presence.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvolin {

class PresenceTable
{
public:
    void reserve(qsizetype count);
    // Of an account given twice the last counts.
    void insert(const Presence &presence);
    void insert(const PresenceView &presence);
    // Takes in every presence of `later` as if inserted after those held: parts of one list, read
    // apart, come together as the whole list read in one go would.
    void merge(PresenceTable &&later);

    std::optional<Presence> find(const QString &accountId) const;
    // The presence's status, Mobile when online on a phone, Offline when none is held.
    PresenceStatus statusOf(const QString &accountId) const;
    qsizetype size() const { return m_numbered.size() + m_spelled.size(); }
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
        std::uint32_t activity = 0;   // an index into m_activities; 0 is none
        QSharedDataPointer<Rare> rare;
    };

    // The index of the activity spelled `utf8`, kept on first sight (as `text` when given).
    std::uint32_t activityIndex(std::string_view utf8, const QString *text);
    static Record recordOf(PresenceStatus status, bool mobile, std::uint32_t activity,
                           const std::optional<QString> &customStatus,
                           const QSharedDataPointer<PresenceExtras> &extras);
    void put(std::optional<std::uint64_t> number, const QString &spelled, Record record);
    const Record *recordFor(const QString &accountId) const;
    Presence presenceOf(QString accountId, const Record &record) const;

    QHash<std::uint64_t, Record> m_numbered;
    // Ids that are not plain decimal numbers, which the backend never sends in practice.
    QHash<QString, Record> m_spelled;
    QList<QString> m_activities{QString()};
    QHash<QByteArray, std::uint32_t> m_activityIndex;   // by the UTF-8 text
};

template<typename Fn>
void PresenceTable::forEach(Fn &&fn) const
{
    for (auto held = m_numbered.cbegin(); held != m_numbered.cend(); ++held)
        fn(presenceOf(QString::number(held.key()), held.value()));
    for (auto held = m_spelled.cbegin(); held != m_spelled.cend(); ++held)
        fn(presenceOf(held.key(), held.value()));
}

} // namespace tarvolin
