/*
 * Turns the short codes and minute counts of a partner profile into display text. Trait, talk and
 * company codes go through one table search that calls the matching L10n member, while languages
 * have a fixed table of their own and need no L10n. Weekly windows are built from the bottom up:
 * weekWord joins the windows, each made of daysWord and spanWord, and spanWord rests on hm.
 * Nothing is remembered between calls.
 */
#include "ui/text/partner_words.h"

#include "l10n/l10n.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <set>
#include <utility>

namespace tarvolin {

namespace {

using Word = QString (L10n::*)() const;

// The table pairs a code with a pointer to an L10n member, so a text is fetched only for the code
// that matches. The comparison is exact and case-sensitive: "Voice" does not find "voice".
QString lookUp(const L10n &l10n, const QString &word,
               std::initializer_list<std::pair<const char *, Word>> table)
{
    for (const auto &[key, text] : table) {
        if (word == QLatin1String(key))
            return (l10n.*text)();
    }
    return word;
}

// Pads with zeros to two places, so 7 becomes "07"; a longer number keeps all its digits.
QString twoDigits(std::int64_t value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString traitWord(const L10n &l10n, const QString &word)
{
    return lookUp(l10n, word,
                  {{"talkative", &L10n::traitTalkative},
                   {"friendly", &L10n::traitFriendly},
                   {"patient", &L10n::traitPatient},
                   {"reliable", &L10n::traitReliable},
                   {"initiative", &L10n::traitInitiative},
                   {"cooperation", &L10n::traitCooperation},
                   {"helpful", &L10n::traitHelpful},
                   {"respect", &L10n::traitRespect},
                   {"experience", &L10n::traitExperience},
                   {"coordination", &L10n::traitCoordination},
                   {"pace", &L10n::traitPace},
                   {"goal", &L10n::traitGoal}});
}

QString talkWord(const L10n &l10n, const QString &word)
{
    return lookUp(l10n, word,
                  {{"voice", &L10n::talkVoice}, {"text", &L10n::talkText}, {"either", &L10n::talkEither}});
}

QString companyWord(const L10n &l10n, const QString &word)
{
    return lookUp(l10n, word,
                  {{"duo", &L10n::companyDuo},
                   {"small", &L10n::companySmall},
                   {"big", &L10n::companyBig},
                   {"any", &L10n::companyAny}});
}

QString languageWord(const QString &code)
{
    // Each language by its own name, the same in every interface language.
    static const std::pair<const char *, const char16_t *> kNames[] = {
        {"ru", u"Русский"},  {"en", u"English"},  {"uk", u"Українська"}, {"be", u"Беларуская"},
        {"kk", u"Қазақша"},  {"de", u"Deutsch"},  {"fr", u"Français"},   {"es", u"Español"},
        {"it", u"Italiano"}, {"pl", u"Polski"},   {"pt", u"Português"},  {"tr", u"Türkçe"},
        {"zh", u"中文"},     {"ja", u"日本語"},   {"ko", u"한국어"},
    };
    for (const auto &[key, name] : kNames) {
        if (code == QLatin1String(key))
            return QString::fromUtf16(name);
    }
    return code;
}

QString hm(std::int64_t minutes)
{
    // For 1570 minutes the hour is 26, which wraps to 2, and 10 minutes remain: "02:10". weekHm
    // writes the same value as "26:10".
    return twoDigits(minutes / 60 % 24) + u':' + twoDigits(minutes % 60);
}

QString weekHm(std::int64_t minutes)
{
    return twoDigits(minutes / 60) + u':' + twoDigits(minutes % 60);
}

QString spanWord(const PartnerWindow &window)
{
    // Each end wraps by itself, so a window from 1320 to 1560 reads 22:00–02:00.
    return hm(window.from) + u'\u2013' + hm(window.to);
}

QString daysWord(const L10n &l10n, const QString &locale, const QList<std::int64_t> &days)
{
    // The set drops repeated days and sorts the rest, so the sizes below count distinct days and
    // the names come out Monday first whatever the order of the input.
    const std::set<std::int64_t> distinct(days.cbegin(), days.cend());
    auto holds = [&](std::initializer_list<std::int64_t> wanted) {
        return std::all_of(wanted.begin(), wanted.end(),
                           [&](std::int64_t day) { return distinct.contains(day); });
    };
    // Size alone decides here because days run from 0 to 6; the smaller groups below must also
    // check which days they hold.
    if (distinct.size() == 7)
        return l10n.everyDay();
    if (distinct.size() == 5 && holds({0, 1, 2, 3, 4}))
        return l10n.weekdays();
    if (distinct.size() == 2 && holds({5, 6}))
        return l10n.weekends();
    const QLocale dates(locale);
    QStringList names;
    for (const std::int64_t day : distinct) {
        // Day 0 is Monday, 2026-12-14.
        const int weekday = QDate(2026, 12, 14).addDays(day).dayOfWeek();
        QString name = dates.dayName(weekday, QLocale::ShortFormat);
        // Some locales, Russian among them, write short day names in lower case. An empty name has
        // no first character to change.
        if (!name.isEmpty())
            name[0] = name[0].toUpper();
        names << name;
    }
    return names.join(QStringLiteral(", "));
}

QString weekWord(const L10n &l10n, const QString &locale, const QList<PartnerWindow> &windows)
{
    if (windows.isEmpty())
        return l10n.playTimeNotSet();
    QStringList parts;
    for (const PartnerWindow &window : windows)
        parts << daysWord(l10n, locale, window.days) + u' ' + spanWord(window);
    return parts.join(QStringLiteral(", "));
}

} // namespace tarvolin
