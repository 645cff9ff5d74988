/*
 * Holds the process-wide choice of interface language and announces when it changes.
 * setStoredLocale records the user's choice, resolve turns it, or the system's language list when
 * it is empty, into a text table and matching toolkit translator, and changed follows if the table
 * differs.
 */
#include "l10n/active_language.h"

#include "l10n/l10n_logging.h"
#include "l10n/l10n.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace tarvolin {

ActiveLanguage &ActiveLanguage::instance()
{
    static QPointer<ActiveLanguage> active;
    // The application object owns the instance and deletes it; the QPointer then reads null, and a
    // later call makes a new one.
    if (!active)
        active = new ActiveLanguage(QCoreApplication::instance());
    return *active;
}

ActiveLanguage::ActiveLanguage(QObject *parent) : QObject(parent), m_toolkitTexts(new QTranslator(this))
{
    resolve();
}

void ActiveLanguage::setStoredLocale(const QString &locale)
{
    if (locale == m_stored)
        return;
    m_stored = locale;
    // Tables are compared by address, so a new stored locale that resolves to the same table
    // notifies nobody.
    const L10n *before = m_l10n;
    const bool told = resolve();
    if (m_l10n == before)
        return;
    // Widgets retranslate on the toolkit's language-change event, which only a translator swap
    // sends: without the toolkit's translation files none happened.
    if (!told && QCoreApplication::instance()) {
        QEvent languageChange(QEvent::LanguageChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &languageChange);
    }
    Q_EMIT changed();
}

bool ActiveLanguage::resolve()
{
    const QStringList preferred = m_stored.isEmpty() ? QLocale::system().uiLanguages() : QStringList{m_stored};
    const QLocale locale(resolveLanguage(preferred));
    const L10n &next = lookupL10n(locale);
    if (&next == m_l10n)
        return false;
    // Set before the translators are touched: removing or installing one sends the language-change
    // event at once, and its handlers must already find the new texts.
    m_l10n = &next;
    QLocale::setDefault(locale);
    // The toolkit's own texts (standard dialog buttons and the like) in the same language.
    bool told = QCoreApplication::removeTranslator(m_toolkitTexts);
    if (next.isRussian()) {
        if (m_toolkitTexts->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            told = QCoreApplication::installTranslator(m_toolkitTexts) || told;
        else
            qCDebug(lcL10n) << "no toolkit translations for" << locale.bcp47Name();
    }
    // True when a translator was removed or installed, so setStoredLocale need not send the event
    // again.
    return told;
}

} // namespace tarvolin
