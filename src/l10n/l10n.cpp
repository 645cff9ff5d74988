/*
 * Routes requests for interface texts to the right language object and picks texts by key.
 * ActiveLanguage supplies the object for the language in force, while lookupL10n maps a locale
 * straight to one of the two singletons. The public selections share one lookup, select, over the
 * table set their language passed to the constructor. resolveLanguage reduces a preference list to
 * a name whose locale lookupL10n accepts.
 */
#include "l10n/l10n.h"

#include "l10n/active_language.h"
#include "l10n/l10n_en.h"
#include "l10n/l10n_ru.h"

#include <QLocale>

#include <stdexcept>

namespace tarvolin {

const L10n &L10n::of()
{
    // Read anew on each call, so a reference kept across a language change still gives the earlier
    // language.
    return ActiveLanguage::instance().l10n();
}

QString L10n::localeName() const
{
    return isRussian() ? QStringLiteral("ru") : QStringLiteral("en");
}

QString L10n::select(const Selection &selection, const QString &value) const
{
    // A matching text is returned as written, with no placeholder filling; "2" in English gives
    // "Both have it", while "7" matches no key and fills the general text to "All 7 have it".
    for (const Choice &choice : selection.choices) {
        if (value == choice.key)
            return QString::fromUtf16(choice.text);
    }
    return fillPlaceholders(selection.other, {{u"value", value}});
}

QString L10n::pickOwnersAll(const QString &count) const { return select(m_texts.pickOwnersAll, count); }
QString L10n::pickOwnersSome(const QString &count) const { return select(m_texts.pickOwnersSome, count); }
QString L10n::auditAction(const QString &code) const { return select(m_texts.auditAction, code); }

bool isSupportedLocale(const QLocale &locale)
{
    return locale.language() == QLocale::English || locale.language() == QLocale::Russian;
}

const L10n &lookupL10n(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::English:
        return L10nEn::instance();
    case QLocale::Russian:
        return L10nRu::instance();
    default:
        throw std::invalid_argument(
            QStringLiteral("L10n.delegate failed to load unsupported locale \"%1\"")
                .arg(locale.bcp47Name())
                .toStdString());
    }
}

QString resolveLanguage(const QStringList &preferred)
{
    // List order decides, not a preference for either language: de, ru, en gives "ru", since
    // German is passed over and Russian comes before English.
    for (const QString &name : preferred) {
        const QLocale locale(name);
        if (locale.language() == QLocale::Russian)
            return QStringLiteral("ru");
        if (locale.language() == QLocale::English)
            return QStringLiteral("en");
    }
    return QStringLiteral("en");
}

} // namespace tarvolin
