#include "api/models/shared_words.h"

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
