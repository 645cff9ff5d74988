#include "ui/sign_in/text_rules.h"

#include <functional>

namespace tarvolin {

namespace {

// The characters of `edit` that `keep` accepts, at most `limit`; the caret stays after the same
// kept characters.
TextEdit filtered(const TextEdit &edit, const std::function<bool(QChar)> &keep, qsizetype limit)
{
    TextEdit result;
    for (qsizetype i = 0; i < edit.text.size() && result.text.size() < limit; ++i) {
        if (!keep(edit.text[i]))
            continue;
        result.text += edit.text[i];
        if (i < edit.cursor)
            result.cursor = int(result.text.size());
    }
    return result;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

TextEdit keepDigits(const TextEdit &edit, int limit)
{
    return filtered(edit, isAsciiDigit, limit);
}

TextEdit usernameCharacters(const TextEdit &edit)
{
    const auto allowed = [](QChar c) {
        return isAsciiDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'.'
               || c == u'_';
    };
    TextEdit kept = filtered(edit, allowed, edit.text.size());
    kept.text = kept.text.toLower();
    return kept;
}

} // namespace tarvolin
