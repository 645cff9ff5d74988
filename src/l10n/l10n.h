// L10n: the interface texts of one language. Every text is an entry of the one table
// (texts.tsv), whose accessors L10n inherits; the selections by exact key are here, with one set
// of choices per language (L10nEn, L10nRu).
#pragma once

#include "l10n/texts.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <span>

namespace tarvolin {

class L10n : public TextTable
{
public:
    L10n(const L10n &) = delete;
    L10n &operator=(const L10n &) = delete;

    // The texts of the language in force (see ActiveLanguage).
    static const L10n &of();

    // "en" or "ru": the locale of the plural rules and number formats of the messages.
    QString localeName() const;
    bool isRussian() const { return language() == Language::Russian; }

    // Selections by exact text; a value without its own text takes the general one.
    QString pickOwnersAll(const QString &count) const;
    QString pickOwnersSome(const QString &count) const;
    // `code` is an audit action code with every "." replaced by "_".
    QString auditAction(const QString &code) const;

    struct Choice {
        const char16_t *key;
        const char16_t *text;
    };
    // Texts chosen by an exact key, with {value} standing for the value itself.
    struct Selection {
        std::span<const Choice> choices;
        const char16_t *other;
    };
    struct Texts {
        Language language;
        Selection pickOwnersAll, pickOwnersSome, auditAction;
    };

protected:
    explicit L10n(const Texts &texts) : TextTable(texts.language), m_texts(texts) {}
    ~L10n() = default;

private:
    QString select(const Selection &selection, const QString &value) const;

    const Texts &m_texts;
};
// True exactly for English and Russian locales, whatever their country or script.
bool isSupportedLocale(const QLocale &locale);
// The texts of an English or Russian locale; any other locale throws std::invalid_argument.
const L10n &lookupL10n(const QLocale &locale);
// "en" or "ru" for a list of preferred locale names: the first English or Russian one decides,
// and English is taken when there is none.
QString resolveLanguage(const QStringList &preferred);

} // namespace tarvolin
