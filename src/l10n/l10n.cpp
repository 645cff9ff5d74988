#include "l10n/l10n.h"

#include "l10n/active_language.h"
#include "l10n/l10n_en.h"
#include "l10n/l10n_ru.h"

#include <QLocale>

#include <cstdlib>
#include <stdexcept>

namespace {

enum class Category { One, Few, Many, Other };

// The plural rules of the two languages for integers.
Category categoryOf(QStringView localeName, int count)
{
    const long long n = std::llabs(count);
    if (localeName != u"ru")
        return n == 1 ? Category::One : Category::Other;
    const long long last = n % 10;
    const long long lastTwo = n % 100;
    if (last == 1 && lastTwo != 11)
        return Category::One;
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return Category::Few;
    return Category::Many;
}

// Replaces each {name} of the pattern by its value; values are never read as patterns.
QString fill(QStringView pattern, std::initializer_list<std::pair<QStringView, QStringView>> values)
{
    QString result;
    result.reserve(pattern.size() + 16);
    qsizetype i = 0;
    while (i < pattern.size()) {
        const qsizetype open = pattern.indexOf(u'{', i);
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
        i = close + 1;
    }
    return result;
}

}  // namespace

const L10n &L10n::of()
{
    return ActiveLanguage::instance().l10n();
}

QString L10n::pick(QStringView english, QStringView russian) const
{
    return (isRussian() ? russian : english).toString();
}

QString L10n::counted(const PluralForms &forms, int count, Digits digits, const QString &second) const
{
    const char16_t *text = nullptr;
    if (count == 0 && forms.zero)
        text = forms.zero;
    else if (count == 1 && forms.one)
        text = forms.one;
    else {
        switch (categoryOf(m_texts.localeName, count)) {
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
    if (!text)
        text = forms.other;
    const QString n = digits == Digits::Grouped ? QLocale(m_texts.localeName.toString()).toString(count)
                                                : QString::number(count);
    return fill(text, {{u"n", n}, {u"m", second}, {u"game", second}});
}

QString L10n::select(const Selection &selection, const QString &value) const
{
    for (const Choice &choice : selection.choices) {
        if (value == choice.key)
            return QString::fromUtf16(choice.text);
    }
    return fill(selection.other, {{u"value", value}});
}

QString L10n::allGamesCount(int count, int common) const
{
    return counted(m_texts.allGamesCount, count, Digits::Plain, QString::number(common));
}

QString L10n::draftFilesBody(int count) const { return counted(m_texts.draftFilesBody, count); }
QString L10n::excludedValue(int count) const { return counted(m_texts.excludedValue, count); }
QString L10n::findArrived(int count) const { return counted(m_texts.findArrived, count, Digits::Grouped); }
QString L10n::findFound(int count) const { return counted(m_texts.findFound, count, Digits::Grouped); }
QString L10n::findShow(int count) const { return counted(m_texts.findShow, count, Digits::Grouped); }
QString L10n::forwardTo(int count) const { return counted(m_texts.forwardTo, count); }
QString L10n::forwardedTo(int count) const { return counted(m_texts.forwardedTo, count); }
QString L10n::gameFriendsCount(int count) const { return counted(m_texts.gameFriendsCount, count); }
QString L10n::libraryCommonSub(int count) const { return counted(m_texts.libraryCommonSub, count); }
QString L10n::libraryGames(int count) const { return counted(m_texts.libraryGames, count); }
QString L10n::libraryMissing(int count) const { return counted(m_texts.libraryMissing, count); }
QString L10n::linkDays(int days) const { return counted(m_texts.linkDays, days); }
QString L10n::liveViewers(int count) const { return counted(m_texts.liveViewers, count); }
QString L10n::matchCount(int count) const { return counted(m_texts.matchCount, count); }
QString L10n::matchGamesValue(int count) const { return counted(m_texts.matchGamesValue, count); }
QString L10n::mentionsCount(int count) const { return counted(m_texts.mentionsCount, count); }
QString L10n::partnerCommon(int count) const { return counted(m_texts.partnerCommon, count); }
QString L10n::relMinutes(int count) const { return counted(m_texts.relMinutes, count); }
QString L10n::relHours(int count) const { return counted(m_texts.relHours, count); }
QString L10n::relDays(int count) const { return counted(m_texts.relDays, count); }
QString L10n::relMonths(int count) const { return counted(m_texts.relMonths, count); }
QString L10n::relYears(int count) const { return counted(m_texts.relYears, count); }
QString L10n::roleCount(int count) const { return counted(m_texts.roleCount, count); }
QString L10n::searchListNeed(int count) const { return counted(m_texts.searchListNeed, count); }
QString L10n::searchMissing(int count) const { return counted(m_texts.searchMissing, count); }
QString L10n::searchPlayers(int count) const { return counted(m_texts.searchPlayers, count); }
QString L10n::searchStateNeed(int count) const { return counted(m_texts.searchStateNeed, count); }
QString L10n::serverChannelsCount(int count) const { return counted(m_texts.serverChannelsCount, count); }
QString L10n::serverOnline(int count) const { return counted(m_texts.serverOnline, count); }
QString L10n::serverRolesCount(int count) const { return counted(m_texts.serverRolesCount, count); }
QString L10n::sessionRooms(int count) const { return counted(m_texts.sessionRooms, count); }
QString L10n::sharedFriendsCount(int count) const { return counted(m_texts.sharedFriendsCount, count); }
QString L10n::sharedServersCount(int count) const { return counted(m_texts.sharedServersCount, count); }
QString L10n::teamTaken(int count) const { return counted(m_texts.teamTaken, count); }
QString L10n::wishesValuedHint(int count) const { return counted(m_texts.wishesValuedHint, count); }

QString L10n::offerNeed(const QString &game, int count) const
{
    return counted(m_texts.offerNeed, count, Digits::Plain, game);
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
    for (const QString &name : preferred) {
        const QLocale locale(name);
        if (locale.language() == QLocale::Russian)
            return QStringLiteral("ru");
        if (locale.language() == QLocale::English)
            return QStringLiteral("en");
    }
    return QStringLiteral("en");
}
