// The store's GIF client, made for the key READY brought.
#include "state/store/workspace.h"

#include "state/preferences/preferences.h"
#include "state/store/account.h"
#include "state/store/gifs.h"

#include <QLocale>

namespace tarvolin {

namespace {

// "ru" for a Russian interface, else "us": the chosen language, else the system's first English
// or Russian one.
QString gifLocale(const Preferences &preferences)
{
    if (const std::optional<QLocale> &chosen = preferences.locale())
        return chosen->language() == QLocale::Russian ? QStringLiteral("ru") : QStringLiteral("us");
    for (const QString &name : QLocale::system().uiLanguages()) {
        if (name.startsWith(u"ru"))
            return QStringLiteral("ru");
        if (name.startsWith(u"en"))
            return QStringLiteral("us");
    }
    return QStringLiteral("us");
}

} // namespace

Klipy *Workspace::gifs()
{
    const std::optional<QString> &key = m_account->gifKey();
    if (m_disposed || !key)
        return nullptr;
    if (!m_gifs) {
        const Me &me = m_account->me();
        m_gifs = std::make_unique<Klipy>(*key, gifLocale(m_preferences), m_preferences.gifCustomer(me.id), me.teen);
    }
    return m_gifs.get();
}

} // namespace tarvolin
