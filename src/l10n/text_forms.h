// What the generated texts are made with: the two languages, the plural rules that pick a form
// by a count, and the filling of {name} placeholders.
#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <utility>

namespace tarvolin {

enum class Language { English, Russian };

// The forms of a text that counts something; a missing form falls back to `other`.
struct PluralForms {
    const char16_t *zero = nullptr;
    const char16_t *one = nullptr;
    const char16_t *few = nullptr;
    const char16_t *many = nullptr;
    const char16_t *other = nullptr;
};

// The form for `count`: zero and one when the text has them, else the category of the language.
const char16_t *pluralForm(const PluralForms &forms, Language language, int count);

// Replaces each {name} of the pattern by its value; values are never read as patterns, and a
// name without a value stays as written.
QString fillPlaceholders(QStringView pattern, std::initializer_list<std::pair<QStringView, QStringView>> values);

// The count with the digit grouping of the language.
QString groupedNumber(Language language, int count);

} // namespace tarvolin
