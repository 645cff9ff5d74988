// The table of interface texts: every text in both languages, one Russian for one English, the
// same placeholders in both; and the accessors made from it.
#include "l10n/l10n_en.h"
#include "l10n/l10n_ru.h"
#include "l10n/text_entries.h"

#include "support/named_cases.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace tarvolin {

namespace {

// Collects the placeholders of a text with their braces, each one once however often it appears.
// The ":grouped" suffix is part of what is collected, so {n:grouped} and {n} count as different.
QSet<QString> placeholdersOf(QStringView text)
{
    // Static, so the expression is compiled once and not for each text. A name has to begin with a
    // letter: "{author}" is found, "{1}" is not.
    static const QRegularExpression placeholder(QStringLiteral("\\{[A-Za-z][A-Za-z0-9]*(?::grouped)?\\}"));
    QSet<QString> names;
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(text))
        names.insert(match.captured());
    return names;
}

// An empty form means a plain text, which English may of course have; few and many are the forms
// turned down.
bool isEnglishForm(QStringView form)
{
    return form.isEmpty() || form == u"zero" || form == u"one" || form == u"other";
}

// What is wrong with a table, one line per fault; empty when nothing is.
QStringList problemsOf(std::span<const TextEntry> entries)
{
    QStringList problems;
    // Placeholders are gathered over all the forms of a name and compared only at the end, because
    // a single form may rightly leave one out, as "1 shared friend" does beside "{n} shared
    // friends".
    struct Placeholders {
        QSet<QString> english, russian;
    };
    QHash<QString, Placeholders> placeholders;
    // QHash has no fixed iteration order, so the names are kept here in the order they first
    // appear and the placeholder problems are reported in that order.
    QStringList order;
    struct Use {
        QString name, russian, sense;
    };
    // Plain texts by their English wording, to find those that are translated in more than one
    // way.
    QHash<QString, std::vector<Use>> byEnglish;
    for (const TextEntry &entry : entries) {
        const QString name = QString::fromUtf8(entry.name);
        const QString form = QString::fromUtf8(entry.form);
        // Problems of a single row name its form too, as in "files:one"; a plain text is named
        // alone.
        const QString key = form.isEmpty() ? name : name + u':' + form;
        const QStringView english(entry.english);
        const QStringView russian(entry.russian);
        if (!placeholders.contains(name))
            order.append(name);
        // The operator inserts a missing name, so the check against order has to come before it,
        // or no name would ever be added. The reference is used only within this pass, before
        // another insertion could move the entry.
        Placeholders &found = placeholders[name];
        found.english.unite(placeholdersOf(english));
        found.russian.unite(placeholdersOf(russian));
        // English lacks the Russian forms few and many, and may lack one and zero.
        if (english.isEmpty() && (form.isEmpty() || form == u"other"))
            problems.append(key + QStringLiteral(": no English"));
        // Unlike English, Russian must have a text in every row, whatever its form.
        if (russian.isEmpty())
            problems.append(key + QStringLiteral(": no Russian"));
        // An English text under few or many is a fault, since English has no such form; left
        // empty, those rows pass.
        if (!english.isEmpty() && !isEnglishForm(form))
            problems.append(key + QStringLiteral(": English has no ") + form + QStringLiteral(" form"));
        // Plural forms stay out of the comparison of translations; only plain texts take part.
        if (form.isEmpty() && !english.isEmpty())
            byEnglish[english.toString()].push_back({name, russian.toString(), QString::fromUtf8(entry.sense)});
    }
    for (const QString &name : order) {
        const Placeholders &found = placeholders.value(name);
        if (found.english != found.russian) {
            // Sorted because a QSet has no fixed order, so the message is the same on every run.
            QStringList english(found.english.begin(), found.english.end());
            QStringList russian(found.russian.begin(), found.russian.end());
            english.sort();
            russian.sort();
            problems.append(name + QStringLiteral(": placeholders differ: ") + english.join(u' ')
                            + QStringLiteral(" / ") + russian.join(u' '));
        }
    }
    // One English text has one Russian, unless each entry says where it is shown.
    for (auto it = byEnglish.cbegin(); it != byEnglish.cend(); ++it) {
        // Two entries with one Russian text between them are fine without any sense. With
        // different Russian texts, each entry needs a sense that is filled in and unlike the
        // others: "an action" and "a state" pass, while "a state" twice fails at the second entry,
        // whose sense is already in the set.
        const std::vector<Use> &uses = it.value();
        QSet<QString> russians, senses;
        bool told = true;
        for (const Use &use : uses) {
            russians.insert(use.russian);
            told = told && !use.sense.isEmpty() && !senses.contains(use.sense);
            senses.insert(use.sense);
        }
        if (russians.size() > 1 && !told) {
            QStringList names;
            for (const Use &use : uses)
                names.append(use.name + QStringLiteral(" «") + use.russian + QStringLiteral("»"));
            // Sorted so that the message doesn't depend on the order of the rows.
            names.sort();
            problems.append(QStringLiteral("\"") + it.key() + QStringLiteral("\" is translated two ways: ")
                            + names.join(QStringLiteral(", ")));
        }
    }
    return problems;
}

// An empty table would have no problems and pass, so it is ruled out first. A failure prints all
// the problems, one per line.
TEST(TextTable, HoldsEveryTextOnceInBothLanguages)
{
    ASSERT_FALSE(textEntries().empty());
    const QStringList problems = problemsOf(textEntries());
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

// A small table and the one problem it should produce.
struct TableCase {
    const char *name;
    std::vector<TextEntry> entries;
    const char16_t *problem;   // nullptr: the table is sound
};

// Each faulty table breaks a single rule, because the test compares the whole list of problems. In
// plural_no_russian_other, for instance, {n} still appears in the Russian one form, so no
// placeholder problem joins the missing text. For placeholder_missing the Russian side is empty,
// which leaves the expected message ending in a slash and a space.
const TableCase kTables[] = {
    {"sound", {{"save", "", u"Save", u"Сохранить", ""}, {"send", "", u"Send", u"Отправить", ""}}, nullptr},
    {"same_pair_twice", {{"save", "", u"Save", u"Сохранить", ""}, {"keep", "", u"Save", u"Сохранить", ""}}, nullptr},
    {"two_ways",
     {{"pushToTalk", "", u"Push to talk", u"Рация", ""}, {"talkKey", "", u"Push to talk", u"Нажми и говори", ""}},
     u"\"Push to talk\" is translated two ways: pushToTalk «Рация», talkKey «Нажми и говори»"},
    {"two_ways_one_told",
     {{"open", "", u"Open", u"Открыть", "an action"}, {"openState", "", u"Open", u"Открыто", ""}},
     u"\"Open\" is translated two ways: open «Открыть», openState «Открыто»"},
    {"two_ways_same_sense",
     {{"open", "", u"Open", u"Открыть", "a state"}, {"openState", "", u"Open", u"Открыто", "a state"}},
     u"\"Open\" is translated two ways: open «Открыть», openState «Открыто»"},
    {"two_ways_told_apart",
     {{"open", "", u"Open", u"Открыть", "an action"}, {"openState", "", u"Open", u"Открыто", "a state"}}, nullptr},
    {"no_russian", {{"save", "", u"Save", u"", ""}}, u"save: no Russian"},
    {"no_english", {{"save", "", u"", u"Сохранить", ""}}, u"save: no English"},
    {"plural_no_russian_other",
     {{"files", "one", u"{n} file", u"{n} файл", ""}, {"files", "other", u"{n} files", u"", ""}},
     u"files:other: no Russian"},
    {"plural_no_russian_one",
     {{"files", "one", u"{n} file", u"", ""}, {"files", "other", u"{n} files", u"{n} файлов", ""}},
     u"files:one: no Russian"},
    {"plural_russian_only_forms",
     {{"files", "one", u"{n} file", u"{n} файл", ""}, {"files", "few", u"", u"{n} файла", ""},
      {"files", "many", u"", u"{n} файлов", ""}, {"files", "other", u"{n} files", u"{n} файла", ""}},
     nullptr},
    {"plural_english_few",
     {{"files", "few", u"{n} files", u"{n} файла", ""}, {"files", "other", u"{n} files", u"{n} файлов", ""}},
     u"files:few: English has no few form"},
    {"placeholder_missing", {{"replyingTo", "", u"Replying to {author}", u"Ответ", ""}},
     u"replyingTo: placeholders differ: {author} / "},
    {"placeholder_renamed", {{"replyingTo", "", u"Replying to {author}", u"Ответ {name}", ""}},
     u"replyingTo: placeholders differ: {author} / {name}"},
    {"placeholder_in_another_form",
     {{"friends", "one", u"1 shared friend", u"{n} общий друг", ""},
      {"friends", "other", u"{n} shared friends", u"{n} общих друзей", ""}},
     nullptr},
    {"grouped_count_differs",
     {{"teams", "one", u"{n:grouped} team", u"{n} команда", ""},
      {"teams", "other", u"{n:grouped} teams", u"{n} команд", ""}},
     u"teams: placeholders differ: {n:grouped} / {n}"},
};

class TextTables : public testing::TestWithParam<TableCase> {};

// Comparing the full list and not just looking for the expected line also catches problems
// reported in excess.
TEST_P(TextTables, AreCheckedForWhatTheyLack)
{
    const QStringList problems = problemsOf(GetParam().entries);
    if (!GetParam().problem)
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    else
        EXPECT_EQ(problems, QStringList{QString::fromUtf16(GetParam().problem)});
}

INSTANTIATE_TEST_SUITE_P(L10n, TextTables, testing::ValuesIn(kTables), CaseName());

// The Russian forms of a counted text of the table: one, few and many by the last two digits.
TEST(TextAccessors, CountsPickTheirForm)
{
    const L10n &ru = L10nRu::instance();
    const L10n &en = L10nEn::instance();
    // 11 takes many although it ends in 1, while 21 returns to one and 22 to few.
    const std::pair<int, const char16_t *> kRussian[] = {
        {1, u"1 упоминание"},   {2, u"2 упоминания"},   {5, u"5 упоминаний"},  {11, u"11 упоминаний"},
        {21, u"21 упоминание"}, {22, u"22 упоминания"}, {25, u"25 упоминаний"},
    };
    for (const auto &[count, text] : kRussian) {
        EXPECT_EQ(ru.mentionsCount(count), text) << count;
        // English looks at the whole number and not its last digit: 21 gives "21 mentions" beside
        // the Russian "21 упоминание".
        EXPECT_EQ(en.mentionsCount(count), QString::number(count) + (count == 1 ? QStringLiteral(" mention") : QStringLiteral(" mentions")))
            << count;
    }
}

// Values go in as given, without any change of case or ending: the name "Anna" reads the same in
// both languages.
TEST(TextAccessors, FillTheirPlaceholdersWithPlainValues)
{
    const L10n &en = L10nEn::instance();
    const L10n &ru = L10nRu::instance();
    EXPECT_EQ(en.replyingTo(QStringLiteral("Anna")), u"Replying to Anna");
    EXPECT_EQ(ru.replyingTo(QStringLiteral("Anna")), u"Ответ Anna");
    EXPECT_EQ(ru.ofSelected(QStringLiteral("3"), QStringLiteral("5")), u"Выбрано 3 из 5");
    // A value that looks like a placeholder or a Qt argument stays as it is.
    EXPECT_EQ(en.andAreTyping(QStringLiteral("{second} %2"), QStringLiteral("%1")), u"{second} %2 and %1 are typing…");
    // The value here is spelled like a placeholder and still appears literally, between the
    // quotation marks that belong to the text.
    EXPECT_EQ(ru.messageVoiceChannel(QStringLiteral("{channel}")), u"Написать в «{channel}»");
}

// A text can be named by its accessor without choosing a language; the object that text() is
// called on decides which wording comes back.
TEST(TextAccessors, TablesNameTheirTexts)
{
    const TextTable::Text text = &L10n::pushToTalk;
    EXPECT_EQ(L10nEn::instance().text(text), u"Push to talk");
    EXPECT_EQ(L10nRu::instance().text(text), u"Рация");
}

}  // namespace

} // namespace tarvolin
