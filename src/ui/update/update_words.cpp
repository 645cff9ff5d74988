#include "ui/update/update_words.h"

#include "l10n/l10n.h"

#include <algorithm>
#include <cmath>

namespace update_words {

int wholePercent(double progress)
{
    return std::clamp(int(std::floor(progress * 100)), 0, 100);
}

QString downloading(std::optional<double> progress)
{
    const QString text = L10n::of().pick(u"Downloading…", u"Скачивается…");
    return progress ? text + QLatin1Char(' ') + QString::number(wholePercent(*progress)) + QLatin1Char('%') : text;
}

QString installing()
{
    return L10n::of().pick(u"Installing, Tarvolin will open again in a moment",
                           u"Устанавливается, Tarvolin сейчас откроется снова");
}

QString failed()
{
    return L10n::of().pick(u"The download did not work. Try again or take the file from the site.",
                           u"Не получилось скачать. Попробуйте ещё раз или возьмите файл с сайта.");
}

QString fromSite()
{
    return L10n::of().pick(u"From the site", u"С сайта");
}

QString tryAgain()
{
    return L10n::of().pick(u"Try again", u"Ещё раз");
}

QString update()
{
    return L10n::of().pick(u"Update", u"Обновить");
}

QString whatsNew()
{
    return L10n::of().pick(u"What's new", u"Что нового");
}

}  // namespace update_words
