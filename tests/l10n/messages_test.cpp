// The messages with counts in both languages, checked against their forms count by count.
#include "l10n/l10n_en.h"
#include "l10n/l10n_ru.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Patterns for the two English forms, with {n}, {m} and {game} standing where expected() puts
// values. A null zero means the message has no text of its own for 0, which then takes the other
// form, as in "0 minutes"; one and other are set in every row, because the tests use them without
// a null check.
struct EnglishForms {
    const char16_t *zero;
    const char16_t *one;
    const char16_t *other;
};

// Patterns for the Russian forms. A null zero sends the count 0 to many ("0 минут"); the other
// three must be set even where the wording repeats, since each is picked by form and passed on
// unchecked.
struct RussianForms {
    const char16_t *zero;
    const char16_t *one;
    const char16_t *few;
    const char16_t *many;
};

// One message with its expected texts in both languages. The call is a plain function pointer, so
// the lambdas in the tables capture nothing and write any further argument as a constant;
// expected() has to fill in the same constants.
struct MessageCase {
    const char *name;
    QString (*call)(const L10n &, int);
    EnglishForms en;
    RussianForms ru;
};

// There is no Zero here: by the Russian rule 0 takes the many form, and the messages with a text
// of their own for 0 are handled in the test through the zero pattern.
enum class Form { One, Few, Many };

// The Russian rule, written out by hand for the counts every message is checked at.
constexpr std::pair<int, Form> kRussianCounts[] = {
    {0, Form::Many},  {1, Form::One},  {2, Form::Few},   {5, Form::Many},
    {11, Form::Many}, {12, Form::Many}, {14, Form::Many}, {21, Form::One},
    {22, Form::Few},  {25, Form::Many}, {101, Form::One}, {111, Form::Many},
};

// Builds the text a message should give by plain replacement, apart from the accessors under test.
// For example, "{n} games · in common: {m}" at count 5 becomes "5 games · in common: 7". Replacing
// one placeholder after another works because none of the values put in contains a brace.
std::string expected(const char16_t *pattern, int count)
{
    QString text = QString::fromUtf16(pattern);
    // The number is written without digit grouping. The counts used with these patterns end at
    // 111, too short to be grouped, so the messages that do group their digits can be checked here
    // as well.
    text.replace(QStringLiteral("{n}"), QString::number(count));
    // This is the second argument that the allGamesCount row passes; change the two together.
    text.replace(QStringLiteral("{m}"), QStringLiteral("7"));
    // This is the game name that the offerNeed row passes; it has to stay the same in both places.
    text.replace(QStringLiteral("{game}"), QStringLiteral("Deep Rock"));
    return text.toStdString();
}

// No row here has a zero text, so 0 reads "0 minutes" and "0 минут". The Russian minute is in the
// accusative, "1 минуту", which is why it differs from the nominative "минута".
const MessageCase kRelativeTimes[] = {
    {"relMinutes", [](const L10n &l, int n) { return l.relMinutes(n); },
     {nullptr, u"{n} minute", u"{n} minutes"},
     {nullptr, u"{n} минуту", u"{n} минуты", u"{n} минут"}},
    {"relHours", [](const L10n &l, int n) { return l.relHours(n); },
     {nullptr, u"{n} hour", u"{n} hours"},
     {nullptr, u"{n} час", u"{n} часа", u"{n} часов"}},
    {"relDays", [](const L10n &l, int n) { return l.relDays(n); },
     {nullptr, u"{n} day", u"{n} days"},
     {nullptr, u"{n} день", u"{n} дня", u"{n} дней"}},
    {"relMonths", [](const L10n &l, int n) { return l.relMonths(n); },
     {nullptr, u"{n} month", u"{n} months"},
     {nullptr, u"{n} месяц", u"{n} месяца", u"{n} месяцев"}},
    {"relYears", [](const L10n &l, int n) { return l.relYears(n); },
     {nullptr, u"{n} year", u"{n} years"},
     {nullptr, u"{n} год", u"{n} года", u"{n} лет"}},
};

// An English one form may leave the number out or write it as a fixed 1 ("the file in the field",
// "1 shared friend"), because it serves the count 1 alone. The Russian one forms in this table
// keep {n}, since they also serve 21 and 101. Where the wording doesn't change with the count, as
// in serverOnline, the same text is repeated so that no form is left null.
const MessageCase kChatsAndMembers[] = {
    {"draftFilesBody", [](const L10n &l, int n) { return l.draftFilesBody(n); },
     {nullptr, u"The text stays as a draft, the file in the field does not.", u"The text stays as a draft, the {n} files in the field do not."},
     {nullptr, u"Текст сохранится как черновик, а {n} файл в поле ввода — нет.", u"Текст сохранится как черновик, а {n} файла в поле ввода — нет.", u"Текст сохранится как черновик, а {n} файлов в поле ввода — нет."}},
    {"forwardTo", [](const L10n &l, int n) { return l.forwardTo(n); },
     {nullptr, u"Forward to {n} chat", u"Forward to {n} chats"},
     {nullptr, u"Переслать в {n} чат", u"Переслать в {n} чата", u"Переслать в {n} чатов"}},
    {"forwardedTo", [](const L10n &l, int n) { return l.forwardedTo(n); },
     {nullptr, u"Forwarded to {n} chat", u"Forwarded to {n} chats"},
     {nullptr, u"Переслано в {n} чат", u"Переслано в {n} чата", u"Переслано в {n} чатов"}},
    {"mentionsCount", [](const L10n &l, int n) { return l.mentionsCount(n); },
     {nullptr, u"{n} mention", u"{n} mentions"},
     {nullptr, u"{n} упоминание", u"{n} упоминания", u"{n} упоминаний"}},
    {"roleCount", [](const L10n &l, int n) { return l.roleCount(n); },
     {nullptr, u"{n} member", u"{n} members"},
     {nullptr, u"{n} участник", u"{n} участника", u"{n} участников"}},
    {"linkDays", [](const L10n &l, int n) { return l.linkDays(n); },
     {nullptr, u"Works for {n} day", u"Works for {n} days"},
     {nullptr, u"Действует {n} день", u"Действует {n} дня", u"Действует {n} дней"}},
    {"liveViewers", [](const L10n &l, int n) { return l.liveViewers(n); },
     {nullptr, u"{n} viewer", u"{n} viewers"},
     {nullptr, u"{n} зритель", u"{n} зрителя", u"{n} зрителей"}},
    {"sharedFriendsCount", [](const L10n &l, int n) { return l.sharedFriendsCount(n); },
     {nullptr, u"1 shared friend", u"{n} shared friends"},
     {nullptr, u"{n} общий друг", u"{n} общих друга", u"{n} общих друзей"}},
    {"sharedServersCount", [](const L10n &l, int n) { return l.sharedServersCount(n); },
     {nullptr, u"1 shared server", u"{n} shared servers"},
     {nullptr, u"{n} общий сервер", u"{n} общих сервера", u"{n} общих серверов"}},
    {"serverOnline", [](const L10n &l, int n) { return l.serverOnline(n); },
     {nullptr, u"{n} online", u"{n} online"},
     {nullptr, u"{n} в сети", u"{n} в сети", u"{n} в сети"}},
    {"serverChannelsCount", [](const L10n &l, int n) { return l.serverChannelsCount(n); },
     {nullptr, u"{n} channel", u"{n} channels"},
     {nullptr, u"{n} канал", u"{n} канала", u"{n} каналов"}},
    {"serverRolesCount", [](const L10n &l, int n) { return l.serverRolesCount(n); },
     {nullptr, u"{n} role", u"{n} roles"},
     {nullptr, u"{n} роль", u"{n} роли", u"{n} ролей"}},
};

// The rows findShow and searchMissing have a zero text in both languages, so 0 gives "No teams"
// and not "Show 0 teams". In findArrived the Russian verb changes along with the noun: "Появилась
// 1 новая команда", "Появились 2 новые команды", "Появилось 5 новых команд". After "Не хватает"
// the noun is in the genitive, so few and many read alike in searchMissing.
const MessageCase kTeamFinder[] = {
    {"findArrived", [](const L10n &l, int n) { return l.findArrived(n); },
     {nullptr, u"{n} new team", u"{n} new teams"},
     {nullptr, u"Появилась {n} новая команда", u"Появились {n} новые команды", u"Появилось {n} новых команд"}},
    {"findFound", [](const L10n &l, int n) { return l.findFound(n); },
     {nullptr, u"{n} team", u"{n} teams"},
     {nullptr, u"{n} команда", u"{n} команды", u"{n} команд"}},
    {"findShow", [](const L10n &l, int n) { return l.findShow(n); },
     {u"No teams", u"Show {n} team", u"Show {n} teams"},
     {u"Нет команд", u"Показать {n} команду", u"Показать {n} команды", u"Показать {n} команд"}},
    {"matchCount", [](const L10n &l, int n) { return l.matchCount(n); },
     {nullptr, u"{n} thing in common with you", u"{n} things in common with you"},
     {nullptr, u"{n} совпадение с вами", u"{n} совпадения с вами", u"{n} совпадений с вами"}},
    {"offerNeed", [](const L10n &l, int n) { return l.offerNeed(QStringLiteral("Deep Rock"), n); },
     {nullptr, u"{game} needs one more player", u"{game} needs {n} more players"},
     {nullptr, u"В {game} нужен ещё один игрок", u"В {game} нужны ещё {n} игрока", u"В {game} нужно ещё {n} игроков"}},
    {"searchListNeed", [](const L10n &l, int n) { return l.searchListNeed(n); },
     {nullptr, u"{n} more wanted", u"{n} more wanted"},
     {nullptr, u"ищут ещё {n}", u"ищут ещё {n}", u"ищут ещё {n}"}},
    {"searchMissing", [](const L10n &l, int n) { return l.searchMissing(n); },
     {u"Everyone is here", u"{n} player short", u"{n} players short"},
     {u"Все в сборе", u"Не хватает {n} игрока", u"Не хватает {n} игроков", u"Не хватает {n} игроков"}},
    {"searchPlayers", [](const L10n &l, int n) { return l.searchPlayers(n); },
     {nullptr, u"{n} player", u"{n} players"},
     {nullptr, u"{n} игрок", u"{n} игрока", u"{n} игроков"}},
    {"searchStateNeed", [](const L10n &l, int n) { return l.searchStateNeed(n); },
     {nullptr, u"looking for {n} more", u"looking for {n} more"},
     {nullptr, u"ищем ещё {n}", u"ищем ещё {n}", u"ищем ещё {n}"}},
    {"sessionRooms", [](const L10n &l, int n) { return l.sessionRooms(n); },
     {nullptr, u"{n} room", u"{n} rooms"},
     {nullptr, u"{n} комната", u"{n} комнаты", u"{n} комнат"}},
    {"teamTaken", [](const L10n &l, int n) { return l.teamTaken(n); },
     {nullptr, u"{n} place taken", u"{n} places taken"},
     {nullptr, u"{n} место занято", u"{n} места заняты", u"{n} мест занято"}},
};

// In allGamesCount only the first number picks the form; the second is a fixed 7 that is merely
// written out. Some Russian forms coincide: "человек" is both one and many, with "человека"
// between them, and "общих" is both few and many. In libraryMissing the verb or pronoun later in
// the sentence depends on the count too, so each form is a whole sentence.
const MessageCase kGamesAndPartners[] = {
    {"allGamesCount", [](const L10n &l, int n) { return l.allGamesCount(n, 7); },
     {nullptr, u"{n} game · in common: {m}", u"{n} games · in common: {m}"},
     {nullptr, u"{n} игра · общих: {m}", u"{n} игры · общих: {m}", u"{n} игр · общих: {m}"}},
    {"excludedValue", [](const L10n &l, int n) { return l.excludedValue(n); },
     {nullptr, u"{n} person", u"{n} people"},
     {nullptr, u"{n} человек", u"{n} человека", u"{n} человек"}},
    {"gameFriendsCount", [](const L10n &l, int n) { return l.gameFriendsCount(n); },
     {nullptr, u"{n} friend", u"{n} friends"},
     {nullptr, u"{n} друг", u"{n} друга", u"{n} друзей"}},
    {"libraryCommonSub", [](const L10n &l, int n) { return l.libraryCommonSub(n); },
     {nullptr, u"{n} game you both have", u"{n} games you both have"},
     {nullptr, u"{n} игра есть у вас обоих", u"{n} игры есть у вас обоих", u"{n} игр есть у вас обоих"}},
    {"libraryGames", [](const L10n &l, int n) { return l.libraryGames(n); },
     {nullptr, u"{n} game", u"{n} games"},
     {nullptr, u"{n} игра", u"{n} игры", u"{n} игр"}},
    {"libraryMissing", [](const L10n &l, int n) { return l.libraryMissing(n); },
     {nullptr, u"These are the games the Tarvolin catalog knows. {n} more game will appear once the catalog loads it.", u"These are the games the Tarvolin catalog knows. {n} more games will appear once the catalog loads them."},
     {nullptr, u"Здесь игры, которые знает каталог Tarvolin. Ещё {n} игра появится, когда каталог её загрузит.", u"Здесь игры, которые знает каталог Tarvolin. Ещё {n} игры появятся, когда каталог их загрузит.", u"Здесь игры, которые знает каталог Tarvolin. Ещё {n} игр появятся, когда каталог их загрузит."}},
    {"matchGamesValue", [](const L10n &l, int n) { return l.matchGamesValue(n); },
     {nullptr, u"{n} games · not the same as pinned in your profile", u"{n} games · not the same as pinned in your profile"},
     {nullptr, u"{n} игра · не то же, что закреплённые в профиле", u"{n} игры · не то же, что закреплённые в профиле", u"{n} игр · не то же, что закреплённые в профиле"}},
    {"partnerCommon", [](const L10n &l, int n) { return l.partnerCommon(n); },
     {nullptr, u"{n} in common", u"{n} in common"},
     {nullptr, u"{n} общая", u"{n} общих", u"{n} общих"}},
    {"wishesValuedHint", [](const L10n &l, int n) { return l.wishesValuedHint(n); },
     {u"You may choose nothing. Up to six.", u"{n} of six chosen.", u"{n} of six chosen."},
     {u"Можно ничего не выбирать. До шести качеств.", u"Выбрано {n} из шести.", u"Выбрано {n} из шести.", u"Выбрано {n} из шести."}},
};
// Both tests below run once for every row of the four tables, so a row added to a table is checked
// in Russian and in English without further code.
class PluralMessages : public testing::TestWithParam<MessageCase> {};

// Takes the form from the hand-written list and not from any code of the accessors, so a mistake
// in their rule can't hide in the expectation. With relHours, 21 must give "21 час", 22 "22 часа"
// and 12 "12 часов", although 12 and 22 end in the same digit.
TEST_P(PluralMessages, RussianFormFollowsTheLastDigits)
{
    const MessageCase &message = GetParam();
    for (const auto &[count, form] : kRussianCounts) {
        const RussianForms &ru = message.ru;
        const char16_t *pattern = form == Form::One ? ru.one : form == Form::Few ? ru.few : ru.many;
        // The list files 0 under many, so the message's own zero text has to override it here.
        // Without this step findShow would be expected to say "Показать 0 команд" where it says
        // "Нет команд".
        if (count == 0 && ru.zero)
            pattern = ru.zero;
        // An expectation and not an assertion, so one wrong count doesn't keep the remaining ones
        // from being checked; the count is added to the output because the loop runs inside a
        // single test.
        EXPECT_EQ(message.call(L10nRu::instance(), count).toStdString(), expected(pattern, count))
            << "count " << count;
    }
}

// Three counts cover the English rule: 0 takes the zero text or else the plural, 1 the singular, 2
// the plural. For sharedFriendsCount that is "0 shared friends", "1 shared friend" and "2 shared
// friends".
TEST_P(PluralMessages, EnglishFormIsOneOnlyForOne)
{
    const MessageCase &message = GetParam();
    const EnglishForms &en = message.en;
    // The pairs must all have the same type for the braced list to be deduced, which holds as
    // every pattern is a const char16_t pointer.
    for (const auto &[count, pattern] :
         {std::pair{0, en.zero ? en.zero : en.other}, std::pair{1, en.one}, std::pair{2, en.other}}) {
        EXPECT_EQ(message.call(L10nEn::instance(), count).toStdString(), expected(pattern, count))
            << "count " << count;
    }
}

// One name generator serves the suites of both case types in this file. GoogleTest needs the names
// to be unique within an instantiation and made of letters, digits and underscores, which the name
// fields of the tables keep to.
const auto kName = CaseName();
INSTANTIATE_TEST_SUITE_P(RelativeTimes, PluralMessages, testing::ValuesIn(kRelativeTimes), kName);
INSTANTIATE_TEST_SUITE_P(ChatsAndMembers, PluralMessages, testing::ValuesIn(kChatsAndMembers), kName);
INSTANTIATE_TEST_SUITE_P(TeamFinder, PluralMessages, testing::ValuesIn(kTeamFinder), kName);
INSTANTIATE_TEST_SUITE_P(GamesAndPartners, PluralMessages, testing::ValuesIn(kGamesAndPartners), kName);

// Only the team finder's counts of teams group their digits, each language its own way.
TEST(CountWriting, TeamCountsAreGroupedByTheLocale)
{
    const L10n &en = L10nEn::instance();
    const L10n &ru = L10nRu::instance();
    EXPECT_EQ(en.findShow(1234), u"Show 1,234 teams");
    // Russian groups digits with a no-break space, U+00A0, so an ordinary space here would fail.
    // The form still follows the number itself: 1234 ends in 34, hence few.
    EXPECT_EQ(ru.findShow(1234), u"Показать 1\u00A0234 команды");
    EXPECT_EQ(en.findFound(12345), u"12,345 teams");
    // 1001 ends in 01, so the one form is due, verb included, however large the number is.
    EXPECT_EQ(ru.findArrived(1001), u"Появилась 1\u00A0001 новая команда");
    // From here on the messages don't group their digits: 1234 stays "1234", and in the last line
    // neither of the two numbers gets a separator.
    EXPECT_EQ(en.libraryGames(1234), u"1234 games");
    // 1112 ends in 12, so it takes many and not few, as a look at the last digit alone would
    // suggest.
    EXPECT_EQ(ru.relMinutes(1112), u"1112 минут");
    EXPECT_EQ(en.allGamesCount(1500, 1200), u"1500 games · in common: 1200");
}

// Passes values that look like placeholders. If a message were filled by replacing one placeholder
// after another in the growing text, the "{n}" inside the game name would turn into 3; it must
// come out as it went in.
TEST(CountWriting, ParametersAreNeverReadAsPlaceholders)
{
    EXPECT_EQ(L10nEn::instance().offerNeed(QStringLiteral("{n} {m}"), 3), u"{n} {m} needs 3 more players");
    EXPECT_EQ(L10nRu::instance().offerNeed(QStringLiteral("{game}"), 1), u"В {game} нужен ещё один игрок");
    // The action is not a known one, so its raw value goes into the fallback text, and here that
    // value is spelled like a placeholder itself.
    EXPECT_EQ(L10nEn::instance().auditAction(QStringLiteral("{value}")), u"did {value}");
}

// A message that chooses its text by a string value. The member pointer belongs to the base L10n,
// so one row can be called on the English and on the Russian object.
struct SelectionCase {
    const char *name;
    QString (L10n::*call)(const QString &) const;
    const char16_t *value;
    const char16_t *english;
    const char16_t *russian;
};

// The rows sit on both sides of the points where the wording changes. In Russian, 6 is still a
// word ("шестерых") while 7 is a digit, and 2 differs between "Both have it" for all and "2 have
// it" for some. An unknown audit action falls back to its raw value, after "did" in English and
// bare in Russian; "guild.create" shows that a near match of "guild_create" counts as unknown.
const SelectionCase kSelections[] = {
    {"all_of_two", &L10n::pickOwnersAll, u"2", u"Both have it", u"У обоих"},
    {"all_of_three", &L10n::pickOwnersAll, u"3", u"All 3 have it", u"У всех троих"},
    {"all_of_six", &L10n::pickOwnersAll, u"6", u"All 6 have it", u"У всех шестерых"},
    {"all_of_seven", &L10n::pickOwnersAll, u"7", u"All 7 have it", u"У всех 7"},
    {"some_two", &L10n::pickOwnersSome, u"2", u"2 have it", u"У двоих"},
    {"some_five", &L10n::pickOwnersSome, u"5", u"5 have it", u"У пятерых"},
    {"some_nine", &L10n::pickOwnersSome, u"9", u"9 have it", u"У 9 человек"},
    {"audit_known", &L10n::auditAction, u"guild_create", u"created the server", u"создал(а) сервер"},
    {"audit_last", &L10n::auditAction, u"sound_delete", u"deleted a sound", u"удалил(а) звук"},
    {"audit_member", &L10n::auditAction, u"member_timeout", u"timed out", u"дал(а) тайм-аут"},
    {"audit_unknown", &L10n::auditAction, u"guild_delete", u"did guild_delete", u"guild_delete"},
    {"audit_dotted", &L10n::auditAction, u"guild.create", u"did guild.create", u"guild.create"},
};

class Selections : public testing::TestWithParam<SelectionCase> {};

// Each row is looked up in both languages with the same value, so a choice present in only one of
// them fails.
TEST_P(Selections, PickTheTextOfTheExactValue)
{
    const SelectionCase &selection = GetParam();
    const QString value = QString::fromUtf16(selection.value);
    // The parentheses around the object and member pointer are needed, because a call binds
    // tighter than the .* operator.
    EXPECT_EQ((L10nEn::instance().*selection.call)(value), selection.english);
    EXPECT_EQ((L10nRu::instance().*selection.call)(value), selection.russian);
}

INSTANTIATE_TEST_SUITE_P(L10n, Selections, testing::ValuesIn(kSelections), kName);

// A sample of texts without parameters, each read from both objects. The Russian for "Message" is
// the verb "Написать", so a pair need not be a word-for-word match.
TEST(PlainTexts, PairsFollowTheLanguage)
{
    EXPECT_EQ(L10nEn::instance().save(), u"Save");
    EXPECT_EQ(L10nRu::instance().save(), u"Сохранить");
    EXPECT_EQ(L10nEn::instance().message(), u"Message");
    EXPECT_EQ(L10nRu::instance().message(), u"Написать");
    EXPECT_EQ(L10nEn::instance().add(), u"Add");
    EXPECT_EQ(L10nRu::instance().add(), u"Добавить");
    EXPECT_EQ(L10nEn::instance().localeName(), u"en");
    EXPECT_EQ(L10nRu::instance().localeName(), u"ru");
}

}  // namespace

} // namespace tarvolin
