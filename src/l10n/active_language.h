// ActiveLanguage: the language in force, a change notifier. It is the user's stored choice when
// there is one, else the system's preferred languages; anything but Russian resolves to English.
#pragma once

#include <QObject>
#include <QStringList>

class QTranslator;

namespace tarvolin {

class L10n;

class ActiveLanguage : public QObject
{
    Q_OBJECT

public:
    static ActiveLanguage &instance();

    const L10n &l10n() const { return *m_l10n; }
    QString storedLocale() const { return m_stored; }

    // The user's choice, as the preferences keep it; empty follows the system.
    void setStoredLocale(const QString &locale);

Q_SIGNALS:
    void changed();

private:
    explicit ActiveLanguage(QObject *parent);
    // Sets the language in force; says whether swapping the toolkit's translations told the
    // application of the change.
    bool resolve();

    QString m_stored;
    const L10n *m_l10n = nullptr;
    QTranslator *m_toolkitTexts;
};

} // namespace tarvolin
