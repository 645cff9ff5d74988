// Which language the app speaks: the stored choice, the system's preferences, the fallback.
#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "l10n/l10n_en.h"
#include "l10n/l10n_ru.h"

#include "support/named_cases.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

namespace tarvolin {

namespace {

// Checks how a list of preferred locales becomes English or Russian, and how the running app
// follows a stored choice. The table cases feed resolveLanguage() alone, and the Locales tests
// cover the lookup of the text objects. The Active tests drive the one shared ActiveLanguage and
// watch its signal, the application's language events and Qt's own texts. Since that object
// outlives each test, the fixture resets it afterwards.
struct ResolutionCase {
    const char *name;
    QStringList preferred;
    const char *language;
};

// The first entry with a known language decides: in {"de-DE", "ru-RU", "en-US"} German is passed
// over and Russian wins before English is reached. A list with no known language, or an empty one,
// gives English.
const ResolutionCase kResolutions[] = {
    {"russian_system", {"ru-RU"}, "ru"},
    {"russian_in_ukraine", {"ru-UA"}, "ru"},
    {"russian_with_underscore", {"ru_BY"}, "ru"},
    {"french_system", {"fr-FR"}, "en"},
    {"german_or_ukrainian_only", {"de-DE", "uk-UA"}, "en"},
    {"first_known_decides", {"de-DE", "ru-RU", "en-US"}, "ru"},
    {"english_before_russian", {"en-GB", "ru-RU"}, "en"},
    {"stored_russian_alone", {"ru"}, "ru"},
    {"stored_unknown_name", {"xx-YY"}, "en"},
    {"c_locale", {"C"}, "en"},
    {"nothing_preferred", {}, "en"},
};

class Resolution : public testing::TestWithParam<ResolutionCase> {};

TEST_P(Resolution, PicksEnglishOrRussian)
{
    EXPECT_EQ(resolveLanguage(GetParam().preferred), QLatin1String(GetParam().language));
}

// GoogleTest needs a unique suffix of letters, digits and underscores for each case, so new names
// in the table must keep to that.
INSTANTIATE_TEST_SUITE_P(L10n, Resolution, testing::ValuesIn(kResolutions), CaseName());

TEST(Locales, OnlyEnglishAndRussianAreSupported)
{
    EXPECT_TRUE(isSupportedLocale(QLocale(QStringLiteral("ru-BY"))));
    EXPECT_TRUE(isSupportedLocale(QLocale(QStringLiteral("en-AU"))));
    EXPECT_FALSE(isSupportedLocale(QLocale(QStringLiteral("uk"))));
    EXPECT_FALSE(isSupportedLocale(QLocale(QStringLiteral("de"))));
    // Addresses are compared, so the lookup must return the shared instance and not a copy.
    EXPECT_EQ(&lookupL10n(QLocale(QStringLiteral("ru-UA"))), &L10nRu::instance());
    EXPECT_EQ(&lookupL10n(QLocale(QStringLiteral("en-US"))), &L10nEn::instance());
}

TEST(Locales, LookingUpAnotherLanguageFails)
{
    try {
        lookupL10n(QLocale(QStringLiteral("de")));
        FAIL() << "no error";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "L10n.delegate failed to load unsupported locale \"de\"");
    }
}

// The tests' environment has no preferred language of its own, so following it means English.
class Active : public testing::Test
{
protected:
    void TearDown() override { ActiveLanguage::instance().setStoredLocale({}); }
};

TEST_F(Active, StoredChoiceWinsAndNotifiesOncePerChange)
{
    ActiveLanguage &active = ActiveLanguage::instance();
    // Set before the spy exists, so the test starts from a known language and this change is not
    // counted.
    active.setStoredLocale(QStringLiteral("en"));
    QSignalSpy changes(&active, &ActiveLanguage::changed);
    active.setStoredLocale(QStringLiteral("ru"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(L10n::of().isRussian());
    // A default-made QLocale follows the application's default, so this shows that the change
    // reaches number and date formats too.
    EXPECT_EQ(QLocale().language(), QLocale::Russian);

    active.setStoredLocale(QStringLiteral("ru-RU"));   // another name, the same language
    EXPECT_EQ(changes.count(), 1);

    // German falls back to English, which is a change from Russian; the stored "en" that follows
    // then changes nothing.
    active.setStoredLocale(QStringLiteral("de"));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(&L10n::of(), &L10nEn::instance());

    active.setStoredLocale(QStringLiteral("en"));
    EXPECT_EQ(changes.count(), 2);
}

// Counts the language-change events the application is sent.
class LanguageChanges : public QObject
{
public:
    LanguageChanges() { QCoreApplication::instance()->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application object sees the events of other objects too, so only those
        // sent to the application itself are counted.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
            ++count;
        return false;
    }
};

TEST_F(Active, EveryChangeIsToldToTheApplicationWithOrWithoutTheToolkitsTranslations)
{
    ActiveLanguage &active = ActiveLanguage::instance();
    active.setStoredLocale(QStringLiteral("en"));
    LanguageChanges changes;
    active.setStoredLocale(QStringLiteral("ru"));
    // Not an exact count, because Qt sends the same event itself whenever a translator is
    // installed or removed.
    EXPECT_GE(changes.count, 1);
    const int toRussian = changes.count;
    active.setStoredLocale(QStringLiteral("ru-RU"));
    EXPECT_EQ(changes.count, toRussian);
    active.setStoredLocale(QStringLiteral("en"));
    EXPECT_GT(changes.count, toRussian);
}

TEST_F(Active, RussianAlsoTranslatesTheToolkitsTexts)
{
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("en"));
    // With no translation found, translate() returns the source text, so the Russian translator
    // must no longer be in effect.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

}  // namespace

} // namespace tarvolin
