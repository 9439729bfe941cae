#pragma once

#include "Foundation/RecordText.h"

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

namespace velmor {

// A map with text keys, compared ordinally, that keeps its entries in insertion order:
// setting an existing key keeps its place, a new key goes to the end. Stored JSON objects
// read back in the order they were written, and "oldest first" decisions can fall back
// on that order.
//
// Lookups go through a hash index; removing entries rebuilds the index (O(n)), which is
// fine for the sizes kept in files.
template <typename V>
class OrderedMap
{
public:
    using Entry = std::pair<QString, V>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries)
    {
        for (const Entry& entry : entries)
            Set(entry.first, entry.second);
    }

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    qsizetype Count() const { return static_cast<qsizetype>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }

    const V* Find(const QString& key) const
    {
        const auto found = m_index.constFind(key);
        return found == m_index.constEnd() ? nullptr : &m_entries[static_cast<size_t>(*found)].second;
    }
    bool Contains(const QString& key) const { return m_index.contains(key); }

    // Replaces the value of an existing key in place, or appends a new entry.
    void Set(const QString& key, V value)
    {
        if (const auto found = m_index.constFind(key); found != m_index.constEnd()) {
            m_entries[static_cast<size_t>(*found)].second = std::move(value);
            return;
        }
        m_index.insert(key, static_cast<qsizetype>(m_entries.size()));
        m_entries.emplace_back(key, std::move(value));
    }

    bool Remove(const QString& key)
    {
        return RemoveIf([&key](const QString& candidate, const V&) { return candidate == key; }) > 0;
    }

    // Removes every entry for which predicate(key, value) holds; the rest keep their order.
    template <typename Predicate>
    qsizetype RemoveIf(Predicate predicate)
    {
        const size_t before = m_entries.size();
        std::erase_if(m_entries, [&predicate](const Entry& entry) { return predicate(entry.first, entry.second); });
        if (m_entries.size() != before)
            Reindex();
        return static_cast<qsizetype>(before - m_entries.size());
    }

    // "[key = value, …]", for record text forms.
    QString ToString() const
    {
        QStringList items;
        for (const Entry& entry : m_entries)
            items.append(entry.first + QStringLiteral(" = ") + RecordText::Format(entry.second));
        return QStringLiteral("[") + items.join(QStringLiteral(", ")) + QStringLiteral("]");
    }

    // Two maps are equal when they hold equal entries in the same order.
    bool operator==(const OrderedMap& other) const { return m_entries == other.m_entries; }

private:
    void Reindex()
    {
        m_index.clear();
        m_index.reserve(static_cast<qsizetype>(m_entries.size()));
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_index.insert(m_entries[i].first, static_cast<qsizetype>(i));
    }

    std::vector<Entry> m_entries;
    QHash<QString, qsizetype> m_index;
};

} // namespace velmor
