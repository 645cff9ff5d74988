/*
 * Turns a count into the right plural form, fills named placeholders and formats whole numbers.
 * The functions keep no state and take the language as an argument where it matters. pluralForm
 * picks only the pattern; putting the number into it is a separate step.
 */
#include "l10n/text_forms.h"

#include <QLocale>

#include <cstdlib>

namespace tarvolin {

namespace {

enum class Category { One, Few, Many, Other };

// The plural rules of the two languages for integers.
Category categoryOf(Language language, int count)
{
    // Widened before taking the absolute value, because the magnitude of the smallest int does not
    // fit in an int.
    const long long n = std::llabs(count);
    if (language != Language::Russian)
        return n == 1 ? Category::One : Category::Other;
    const long long last = n % 10;
    const long long lastTwo = n % 100;
    // The last digit decides except in the teens: 21 is One but 11 is Many.
    if (last == 1 && lastTwo != 11)
        return Category::One;
    // 22 is Few, while 12 and 112 are Many because their last two digits lie in 12 to 14.
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return Category::Few;
    return Category::Many;
}

}  // namespace

const char16_t *pluralForm(const PluralForms &forms, Language language, int count)
{
    const char16_t *text = nullptr;
    // Exact forms win over the category: 0 takes `zero` if present, otherwise Russian goes on to
    // `many` and English to `other`. The result is null only when `other` is missing too.
    if (count == 0 && forms.zero)
        text = forms.zero;
    else if (count == 1 && forms.one)
        text = forms.one;
    else {
        switch (categoryOf(language, count)) {
        case Category::One:
            text = forms.one;
            break;
        case Category::Few:
            text = forms.few;
            break;
        case Category::Many:
            text = forms.many;
            break;
        case Category::Other:
            break;
        }
    }
    return text ? text : forms.other;
}

QString fillPlaceholders(QStringView pattern, std::initializer_list<std::pair<QStringView, QStringView>> values)
{
    QString result;
    result.reserve(pattern.size() + 16);
    qsizetype i = 0;
    while (i < pattern.size()) {
        const qsizetype open = pattern.indexOf(u'{', i);
        // Searched from the opening brace on, so a stray "}" before it is copied as plain text.
        // Without a closing brace the rest of the pattern is copied unchanged.
        const qsizetype close = open < 0 ? -1 : pattern.indexOf(u'}', open);
        if (close < 0) {
            result += pattern.mid(i);
            break;
        }
        result += pattern.mid(i, open - i);
        const QStringView name = pattern.mid(open + 1, close - open - 1);
        bool known = false;
        for (const auto &[key, value] : values) {
            if (key == name) {
                result += value;
                known = true;
                break;
            }
        }
        if (!known)
            result += pattern.mid(open, close - open + 1);
        // Moves past the placeholder in the pattern and never rescans the result, so braces inside
        // a value stay literal. In "{value} have it" the braces are at 0 and 6, and copying
        // resumes at 7.
        i = close + 1;
    }
    return result;
}

QString groupedNumber(Language language, int count)
{
    // The locale is built from the given language, so grouping does not follow the system's
    // settings; English turns 12345 into "12,345".
    return QLocale(language == Language::Russian ? QStringLiteral("ru") : QStringLiteral("en")).toString(count);
}

} // namespace tarvolin
