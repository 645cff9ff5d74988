// The partner document (the answer of the partner service) with the signed-in account's id, and
// getters that turn its parts into the partner-matching records as they are asked for.
#pragma once

#include "api/json_value.h"
#include "api/models/partner_records.h"
#include "api/models/team_snapshot.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <string_view>

namespace tarvolin {

// The elements of a JSON list, each read when the iteration reaches it: a broken element fails
// there, after the elements before it were produced. A reader gives none to skip an element.
template<typename T>
class LazySequence
{
public:
    using Reader = std::optional<T> (*)(const JsonValue &item);

    class Iterator
    {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        const T &operator*() const { return *m_current; }
        const T *operator->() const { return &*m_current; }
        Iterator &operator++()
        {
            ++m_at;
            settle();
            return *this;
        }
        bool operator==(const Iterator &other) const { return m_at == other.m_at; }

    private:
        friend class LazySequence;
        Iterator(JsonValue::ListIterator at, JsonValue::ListIterator end, Reader read)
            : m_at(at), m_end(end), m_read(read)
        {
        }
        // Reads from the current element on until one is not skipped.
        void settle()
        {
            for (; !(m_at == m_end); ++m_at) {
                m_current = m_read(*m_at);
                if (m_current)
                    return;
            }
        }

        JsonValue::ListIterator m_at;
        JsonValue::ListIterator m_end;
        Reader m_read;
        std::optional<T> m_current;
    };

    // `list` must be a list, absent or null (which give no elements).
    LazySequence(const JsonValue &list, Reader read) : m_items(list.items()), m_read(read) {}

    // Iterators refer to this sequence: keep it in place while iterating.
    Iterator begin() const
    {
        Iterator it(m_items.begin(), m_items.end(), m_read);
        it.settle();
        return it;
    }
    Iterator end() const { return Iterator(m_items.end(), m_items.end(), m_read); }

private:
    JsonValue::ListRange m_items;
    Reader m_read;
};

// Each getter fails with a FormatError when its part breaks the reading rules, and fails again
// on the next call; the team offer and the suggestion are read once and kept.
class PartnerSnapshot
{
public:
    // A join request to a team room, with the room and the player asking.
    struct Request
    {
        QString room;
        QString player;
        QString name;
        Ask ask;
    };

    PartnerSnapshot(JsonValue json, QString user);

    const JsonValue &json() const { return m_json; }
    const QString &user() const { return m_user; }

    JsonValue settings() const;   // an object
    std::optional<QDateTime> until() const;         // local time
    std::optional<QDateTime> pausedUntil() const;   // local time
    const std::optional<TeamSnapshot> &team() const;   // the offered team
    LazySequence<Request> requests() const;   // without the requests already joined
    LazySequence<PlayInvite> invites() const;
    const std::optional<Suggestion> &current() const;

    // The texts of the list under `key` of `object`; absent gives none.
    static QStringList strings(const JsonValue &object, std::string_view key);

private:
    JsonValue m_json;
    QString m_user;
    // Outer none: not read yet.
    mutable std::optional<std::optional<TeamSnapshot>> m_team;
    mutable std::optional<std::optional<Suggestion>> m_current;
};

} // namespace tarvolin
