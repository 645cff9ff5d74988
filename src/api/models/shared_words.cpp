/*
 * Keeps one copy of each repeated word and each repeated set of words while a large document is
 * read. A thread-local pointer names the innermost live SharedWords, and the free functions look
 * there first and make a fresh text when there is none. Instances nest: each remembers the one
 * before it and puts it back when it ends, so they must end in reverse order, on the thread that
 * made them.
 */
#include "api/models/shared_words.h"

#include "api/json_field_reader.h"

#include <cstdint>
#include <cstring>

namespace tarvolin {

namespace model {

namespace {
thread_local SharedWords *t_current = nullptr;
}

std::size_t SharedWords::ShortHash::operator()(std::string_view text) const noexcept
{
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    // The length seeds the hash because the tail is padded with zeros: a text and the same text
    // with a zero byte added can load the same word and differ only here.
    std::uint64_t hash = text.size() * kMultiplier;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        // Copied with memcpy since the text may start at any address.
        std::memcpy(&word, text.data() + at, sizeof word);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    }
    // The last one to seven bytes. A text of 11 bytes takes one round above and leaves 3 for here.
    if (at < text.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, text.size() - at);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    }
    return std::size_t(hash);
}

SharedWords::SharedWords() : m_outer(t_current)
{
    t_current = this;
}

SharedWords::~SharedWords()
{
    t_current = m_outer;
}

SharedWords *SharedWords::current()
{
    return t_current;
}

const QString &SharedWords::word(std::string_view text)
{
    // The map key is the view itself, not a copy, so its bytes must outlive this object. The
    // returned reference survives later insertions, as a rehash does not move the elements.
    auto held = m_words.find(text);
    if (held == m_words.end())
        held = m_words.emplace(text, QString::fromUtf8(text.data(), qsizetype(text.size()))).first;
    return held->second;
}

const QSet<QString> &SharedWords::wordSet(const JsonValue &list)
{
    // The lists "ab", "c" and "a", "bc" join to the same letters, but their lengths 2, 1 and 1, 2
    // keep the keys apart.
    std::string key;
    qsizetype count = 0;
    JsonFieldReader::forEachItem(list, [&key, &count](const JsonValue &item) {
        // Each text after its length, so that no two lists make one key.
        const std::string_view text = item.textView();
        const auto length = std::uint32_t(text.size());
        key.append(reinterpret_cast<const char *>(&length), sizeof length);
        key += text;
        ++count;
    });
    auto held = m_sets.find(key);
    if (held == m_sets.end()) {
        QSet<QString> set;
        set.reserve(count);
        // The list is walked a second time only when its set is new; a known list costs one walk
        // and a lookup.
        JsonFieldReader::forEachItem(list, [this, &set](const JsonValue &item) { set.insert(word(item.textView())); });
        held = m_sets.emplace(std::move(key), std::move(set)).first;
    }
    return held->second;
}

QString word(const JsonValue &value)
{
    SharedWords *words = SharedWords::current();
    return words ? words->word(value.textView()) : value.text();
}

QString word(std::string_view text)
{
    if (SharedWords *words = SharedWords::current())
        return words->word(text);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::optional<QString> optWord(const JsonValue &value)
{
    if (value.isNull())
        return std::nullopt;
    return word(value);
}

} // namespace model

} // namespace tarvolin
