// The words that repeat across a large document (channel and role names, games, permissions):
// while a SharedWords lives on this thread, model::word() makes one copy of each distinct word and
// hands that copy out again, and model::textSet() one copy of each distinct set, so that reading a
// large account makes far fewer texts. Outside one, both read each value afresh. Keep a SharedWords no longer than the document it
// reads, since it remembers words by their place in it.
#pragma once

#include "api/json_value.h"

#include <QSet>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tarvolin {

namespace model {

class SharedWords
{
public:
    SharedWords();
    ~SharedWords();
    SharedWords(const SharedWords &) = delete;
    SharedWords &operator=(const SharedWords &) = delete;

    // The held copy of `text`, made on first sight.
    const QString &word(std::string_view text);
    // The held set of the texts of `list`, made on first sight of the same texts in the same
    // order: many roles and servers grant the same permissions.
    const QSet<QString> &wordSet(const JsonValue &list);

    // The one live on this thread; none outside a read that made one.
    static SharedWords *current();

private:
    // The words are short, and the library's hash of bytes, out of line, cost more than the
    // lookups themselves: eight bytes at a time, inline.
    struct ShortHash
    {
        std::size_t operator()(std::string_view text) const noexcept;
    };

    std::unordered_map<std::string_view, QString, ShortHash> m_words;
    std::unordered_map<std::string, QSet<QString>, ShortHash> m_sets;   // by the texts, each after its length
    SharedWords *m_outer;   // restored when this one ends
};

// A required text, shared while a SharedWords lives.
QString word(const JsonValue &value);
QString word(std::string_view text);
// Absent or null give none; another kind fails as a text read does.
std::optional<QString> optWord(const JsonValue &value);

} // namespace model

} // namespace tarvolin
