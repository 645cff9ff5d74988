// A map from ids to values that keeps its entries in the order they were first inserted, with
// hashed lookup: the store's maps that screens walk in order.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

namespace tarvolin {

template<typename V>
class OrderedHash
{
public:
    using Entry = std::pair<QString, V>;

    bool contains(const QString &key) const { return m_index.contains(key); }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // Null when the key is absent; valid until the map changes.
    const V *find(const QString &key) const
    {
        const auto at = m_index.constFind(key);
        return at == m_index.cend() ? nullptr : &m_entries[*at].second;
    }
    V *find(const QString &key)
    {
        const auto at = m_index.constFind(key);
        return at == m_index.cend() ? nullptr : &m_entries[*at].second;
    }

    // Replaces the value in its place, or appends a new entry.
    V &insert(const QString &key, V value)
    {
        if (V *held = find(key)) {
            *held = std::move(value);
            return *held;
        }
        m_index.insert(key, m_entries.size());
        m_entries.append(Entry(key, std::move(value)));
        return m_entries.last().second;
    }

    bool remove(const QString &key)
    {
        const auto at = m_index.constFind(key);
        if (at == m_index.cend())
            return false;
        const qsizetype position = *at;
        m_index.erase(at);
        m_entries.removeAt(position);
        for (qsizetype i = position; i < m_entries.size(); ++i)
            m_index[m_entries[i].first] = i;
        return true;
    }

    void clear()
    {
        m_entries.clear();
        m_index.clear();
    }

    void reserve(qsizetype size)
    {
        m_entries.reserve(size);
        m_index.reserve(size);
    }

    // Entries in insertion order.
    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }

private:
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index;
};

} // namespace tarvolin
