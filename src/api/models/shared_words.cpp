#include "api/models/shared_words.h"

#include <cstdint>

namespace tarvolin {

namespace model {

namespace {
thread_local SharedWords *t_current = nullptr;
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
    auto held = m_words.find(text);
    if (held == m_words.end())
        held = m_words.emplace(text, QString::fromUtf8(text.data(), qsizetype(text.size()))).first;
    return held->second;
}

const QSet<QString> &SharedWords::wordSet(const JsonValue &list)
{
    std::string key;
    const auto items = list.items();
    for (const JsonValue &item : items) {
        // Each text after its length, so that no two lists make one key.
        const std::string_view text = item.textView();
        const auto length = std::uint32_t(text.size());
        key.append(reinterpret_cast<const char *>(&length), sizeof length);
        key += text;
    }
    auto held = m_sets.find(key);
    if (held == m_sets.end()) {
        QSet<QString> set;
        set.reserve(qsizetype(items.size()));
        for (const JsonValue &item : items)
            set.insert(word(item.textView()));
        held = m_sets.emplace(std::move(key), std::move(set)).first;
    }
    return held->second;
}

QString word(const JsonValue &value)
{
    SharedWords *words = SharedWords::current();
    return words ? words->word(value.textView()) : value.text();
}

std::optional<QString> optWord(const JsonValue &value)
{
    if (value.isNull())
        return std::nullopt;
    return word(value);
}

} // namespace model

} // namespace tarvolin
