// The names and icons of a game's facts, the addresses the page offers, and the large picture of
// a screenshot, as tables in both languages.
#include "ui/games/game_facts.h"
#include "ui/games/game_window_state.h"

#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using game_facts::PlatformGroup;

// Checks the lookups of game_facts and the address rewriting of GameWindowState, with tables of
// input and expected output and no backend or window. The parameterised tests set the stored
// locale to English, then to Russian, and ask L10n::of() again after each switch. That locale is
// shared by the whole process, so this fixture clears it after each case. The plain tests at the
// end set no language.
class Facts : public testing::Test
{
protected:
    ~Facts() override { ActiveLanguage::instance().setStoredLocale({}); }
};

// Each expected group is an icon name and a line of text. The lists are compared whole, so the
// order of the groups counts as much as their content.
struct PlatformCase {
    const char *name;
    QStringList platforms;
    QList<PlatformGroup> english;
    QList<PlatformGroup> russian;
};

// The order of the result does not depend on the input: android comes first in every_group, yet
// the monitor group leads, and Windows is listed before Linux. Unknown codes add nothing, and a
// group left without platforms does not appear. Codes are matched by exact case, so PC is as
// unknown as amiga.
const PlatformCase kPlatforms[] = {
    {"table_order_not_input_order", {"mac", "pc"}, {{"monitor", "PC: Windows, macOS"}}, {{"monitor", "ПК: Windows, macOS"}}},
    {"switch_alone", {"switch"}, {{"gamepad", "Consoles: Nintendo Switch"}}, {{"gamepad", "Консоли: Nintendo Switch"}}},
    {"unknown_alone", {"amiga"}, {}, {}},
    {"every_group",
     {"android", "xbox", "linux", "ios", "pc", "playstation"},
     {{"monitor", "PC: Windows, Linux"}, {"smartphone", "Phones: iOS, Android"}, {"gamepad", "Consoles: PlayStation, Xbox"}},
     {{"monitor", "ПК: Windows, Linux"}, {"smartphone", "Телефоны: iOS, Android"}, {"gamepad", "Консоли: PlayStation, Xbox"}}},
    {"exact_codes_only", {"PC", "Mac"}, {}, {}},
};

class PlatformGroups : public Facts, public testing::WithParamInterface<PlatformCase>
{};

TEST_P(PlatformGroups, InTheirOrderAndBothLanguages)
{
    const PlatformCase &row = GetParam();
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("en"));
    EXPECT_EQ(game_facts::platformGroups(L10n::of(), row.platforms), row.english);
    // The same codes are looked up again, so the words may change with the language but not the
    // icons or the order.
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    EXPECT_EQ(game_facts::platformGroups(L10n::of(), row.platforms), row.russian);
}

INSTANTIATE_TEST_SUITE_P(Games, PlatformGroups, testing::ValuesIn(kPlatforms), CaseName());

// kind is both the code looked up and the name of the test case. It must therefore be unique in
// the table and hold just letters, digits and underscores, as GoogleTest asks of case names.
struct LinkCase {
    const char *kind;
    const char16_t *english;
    const char16_t *russian;
    const char *icon;
};

// Name and icon fall back separately. myspace has neither, so it shows its own code with the link
// icon; playstation has an icon but keeps its code as the name; nintendo_eshop has a name but
// takes the link icon.
const LinkCase kLinks[] = {
    {"official", u"Official site", u"Сайт игры", "globe"},
    {"discord", u"Discord", u"Discord", "discord"},
    {"twitch", u"Twitch", u"Twitch", "twitch"},
    {"x", u"X", u"X", "brand-x"},
    {"youtube", u"YouTube", u"YouTube", "brand-youtube"},
    {"tiktok", u"TikTok", u"TikTok", "brand-tiktok"},
    {"steam", u"Steam", u"Steam", "brand-steam"},
    {"playstation", u"playstation", u"playstation", "brand-playstation"},
    {"epic", u"Epic Games", u"Epic Games", "brand-epicgames"},
    {"gog", u"GOG", u"GOG", "brand-gog"},
    {"itch", u"itch.io", u"itch.io", "brand-itch"},
    {"playstation_store", u"PlayStation Store", u"PlayStation Store", "brand-playstation"},
    {"nintendo_eshop", u"Nintendo eShop", u"Nintendo eShop", "link"},
    {"app_store", u"App Store", u"App Store", "brand-appstore"},
    {"google_play", u"Google Play", u"Google Play", "brand-googleplay"},
    {"microsoft_store", u"Microsoft Store", u"Microsoft Store", "link"},
    {"myspace", u"myspace", u"myspace", "link"},
};

class LinkKinds : public Facts, public testing::WithParamInterface<LinkCase>
{};

TEST_P(LinkKinds, NameAndIcon)
{
    const LinkCase &row = GetParam();
    const QString kind = QString::fromLatin1(row.kind);
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("en"));
    EXPECT_EQ(game_facts::linkName(L10n::of(), kind), QString::fromUtf16(row.english));
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    EXPECT_EQ(game_facts::linkName(L10n::of(), kind), QString::fromUtf16(row.russian));
    // linkIcon() takes no language, so one check is enough.
    EXPECT_EQ(game_facts::linkIcon(kind), QString::fromLatin1(row.icon));
}

// The rows have no name field for CaseName to read, so the kind names the case.
INSTANTIATE_TEST_SUITE_P(Games, LinkKinds, testing::ValuesIn(kLinks),
                         [](const testing::TestParamInfo<LinkCase> &row) { return std::string(row.param.kind); });

TEST(GameFacts, StoreAndSourceNames)
{
    // Three providers get a proper name and the others come back as their code. gog stays lower
    // case here although linkName() writes it in capitals, and an absent provider gives an empty
    // string.
    const std::pair<std::optional<QString>, QString> stores[] = {
        {"steam", "Steam"}, {"epic", "Epic Games"}, {"microsoft_store", "Microsoft Store"},
        {"gog", "gog"}, {"igdb", "igdb"}, {std::nullopt, ""}};
    for (const auto &[provider, name] : stores)
        EXPECT_EQ(game_facts::storeName(provider), name) << provider.value_or("none").toStdString();
    // A source knows one name more than a store does: igdb becomes IGDB here, while storeName()
    // leaves it alone.
    EXPECT_EQ(game_facts::sourceName("igdb"), "IGDB");
    EXPECT_EQ(game_facts::sourceName("epic"), "Epic Games");
    EXPECT_EQ(game_facts::sourceName(""), "");
    EXPECT_EQ(game_facts::sourceName("mobygames"), "mobygames");
}

TEST(GameFacts, OnlyWebAddressesWithAHost)
{
    // An address needs both an http or https scheme, in either case, and a host. The one with
    // three slashes has the scheme but an empty host, and the one that starts with two slashes has
    // a host but no scheme.
    const std::pair<const char *, bool> addresses[] = {
        {"https://store.example.com/app/7", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/x", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https:///no-host", false},
        {"//example.com/relative", false},
        {"/games/7", false},
        {"steam://run/7", false},
        {"", false},
    };
    for (const auto &[address, web] : addresses)
        EXPECT_EQ(game_facts::isWebAddress(QString::fromLatin1(address)), web) << address;
}

// The large picture's address is found by plain text replacement of 600x338 with 1920x1080; the
// rest of the address is kept.
TEST(GameFacts, TheLargePictureOfAShot)
{
    EXPECT_EQ(GameWindowState::bigShot("https://x.example/a.600x338.jpg"), "https://x.example/a.1920x1080.jpg");
    // Only the first occurrence is rewritten; an address without it is used as it is.
    EXPECT_EQ(GameWindowState::bigShot("https://x.example/a.600x338.600x338.jpg"),
              "https://x.example/a.1920x1080.600x338.jpg");
    EXPECT_EQ(GameWindowState::bigShot("https://x.example/a.jpg"), "https://x.example/a.jpg");
}

} // namespace

} // namespace tarvolin
