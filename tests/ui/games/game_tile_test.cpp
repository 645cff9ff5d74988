// The initials tile's colour and letters, the catalog locale and the play-time text, as tables.
#include "ui/games/game_poster.h"
#include "ui/games/game_texts.h"
#include "ui/games/game_tile.h"

#include "design_system/theme.h"
#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "support/fake_backend.h"
#include "support/named_cases.h"
#include "support/wait_until.h"
#include "ui/common/picture_cache.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Checks the values behind a game's tile and play-time text against tables, then paints a poster
// into an image to see the tile used as the fallback. The hue, initials and colour tests call
// GameTile directly and share nothing. The play-time tests switch the language of the whole
// process and put it back. The poster test needs the picture cache to have recorded a failed load
// before it paints.
struct HueCase {
    const char *name;
    const char16_t *title;
    int hue;
};

// The hues agree with a 32-bit value that starts at 7 and, for each UTF-16 unit, is multiplied by
// 31 and has the unit added, then is taken modulo 360. For abc that gives 304891, and 304891
// modulo 360 is 331; the empty title keeps 7. Letter case changes the hue. A changed formula would
// recolour existing tiles.
const HueCase kHues[] = {
    {"empty", u"", 7},
    {"ascii", u"abc", 331},
    {"capital", u"Orbit", 99},
    {"lower_case_differs", u"orbit", 11},
    // Far past 2^31 in plain 32-bit signed arithmetic.
    {"long_title", u"Deep Sea: Rescue Team of the Northern Lights", 15},
    {"emoji_surrogates", u"🎮 Party", 319},
    {"cyrillic", u"Звёздная гавань", 10},
};

class TileHue : public testing::TestWithParam<HueCase>
{};

TEST_P(TileHue, HashesUtf16Units)
{
    const HueCase &row = GetParam();
    const QString title = QString::fromUtf16(row.title);
    EXPECT_EQ(GameTile::hueOf(title), row.hue);
    const QColor colour = GameTile::colour(title);
    EXPECT_EQ(colour.alpha(), 255);
    // Whole 8-bit channels move the hue read back by a degree at most.
    EXPECT_NEAR(colour.hslHue(), row.hue, 1);
    // Only the hue depends on the title. The tolerance covers the rounding to 8-bit channels.
    EXPECT_NEAR(colour.lightnessF(), 0.30, 0.01);
    EXPECT_NEAR(colour.hslSaturationF(), 0.38, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Games, TileHue, testing::ValuesIn(kHues), CaseName());

TEST(TileColour, StandardHslConversion)
{
    // With lightness 0.30 and saturation 0.38 the channels lie between 0.186 and 0.414, which is
    // 47 to 106 of 255. Hue 7 puts green a little above the minimum, 54; hue 331 puts blue about
    // halfway, 76.
    EXPECT_EQ(GameTile::colour(u""), QColor(106, 54, 47));
    EXPECT_EQ(GameTile::colour(u"abc"), QColor(106, 47, 76));
}

struct InitialsCase {
    const char *name;
    const char16_t *title;
    const char16_t *initials;
};

// Several words give the first grapheme of each of the first three, and a single word gives its
// first two. Spaces, hyphens and colons separate words, so Star-Harbor 2 becomes SH2, but a
// bracket is kept as a character. A letter with its combining marks, or a joined emoji, counts as
// one however many UTF-16 units it takes.
const InitialsCase kInitials[] = {
    {"one_word", u"Orbit", u"Or"},
    {"one_letter", u"X", u"X"},
    {"hyphenated_and_numbered", u"Star-Harbor 2", u"SH2"},
    {"only_three_words_count", u"Deep Sea: Rescue Team", u"DSR"},
    {"case_kept", u"iron lung", u"il"},
    {"punctuation_kept", u"(Not) Alone!", u"(A"},
    {"only_separators", u" -:: - ", u""},
    {"empty", u"", u""},
    {"combining_mark_is_one", u"E\u0301toile Noire", u"E\u0301N"},
    {"emoji_is_one", u"👩‍🚀 Crew", u"👩‍🚀C"},
    {"one_word_combining", u"A\u0308\u0301bc", u"A\u0308\u0301b"},
    {"unicode_space", u"Night\u00A0Shift", u"NS"},
};

class TileInitials : public testing::TestWithParam<InitialsCase>
{};

TEST_P(TileInitials, CountGraphemes)
{
    const InitialsCase &row = GetParam();
    EXPECT_EQ(GameTile::initials(QString::fromUtf16(row.title)), QString::fromUtf16(row.initials));
}

INSTANTIATE_TEST_SUITE_P(Games, TileInitials, testing::ValuesIn(kInitials), CaseName());

struct HoursCase {
    const char *name;
    qint64 minutes;
    const char16_t *english;
    const char16_t *russian;
};

// Under 60 the minutes are shown as they are. From there they round to the nearest hour, with
// halves going up: 89 / 60 is 1.48 and gives 1, 90 / 60 is 1.5 and gives 2. Thousands are grouped
// in the manner of the language, with a comma in English and a no-break space in Russian.
const HoursCase kHours[] = {
    {"none", 0, u"0 min", u"0 мин"},
    {"thirty", 30, u"30 min", u"30 мин"},
    {"fifty_nine", 59, u"59 min", u"59 мин"},
    {"sixty", 60, u"1 h", u"1 ч"},
    {"eighty_nine_rounds_down", 89, u"1 h", u"1 ч"},
    {"ninety_rounds_up", 90, u"2 h", u"2 ч"},
    {"one_forty_nine", 149, u"2 h", u"2 ч"},
    {"one_fifty", 150, u"3 h", u"3 ч"},
    {"grouped", 90000, u"1,500 h", u"1\u00A0500 ч"},
};

class PlayTime : public testing::TestWithParam<HoursCase>
{
protected:
    // Each case ends in Russian, so the stored locale is cleared for the tests that follow.
    ~PlayTime() override { ActiveLanguage::instance().setStoredLocale({}); }
};

TEST_P(PlayTime, InBothLanguages)
{
    const HoursCase &row = GetParam();
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("en"));
    EXPECT_EQ(hoursText(L10n::of(), row.minutes), QString::fromUtf16(row.english));
    // The catalog locale has to follow the same L10n as the text.
    EXPECT_EQ(localeOf(L10n::of()), QStringLiteral("en"));
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    EXPECT_EQ(hoursText(L10n::of(), row.minutes), QString::fromUtf16(row.russian));
    EXPECT_EQ(localeOf(L10n::of()), QStringLiteral("ru"));
}

INSTANTIATE_TEST_SUITE_P(Games, PlayTime, testing::ValuesIn(kHours), CaseName());

// Paints one card on an image that starts out transparent, so a spot the poster leaves unpainted
// cannot match an opaque colour that a test expects.
QImage posterImage(const GameCard &card, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    GamePoster::paint(&p, QRectF(QPointF(0, 0), size), card, 7, TarvolinTheme::paletteOf(), PictureCache::of());
    return image;
}

// Neither poster nor icon, or a poster that cannot load: the tile of the title on the surface.
TEST(GamePosterFallback, TileOfTheTitleCentredOnTheSurface)
{
    FakeBackend backend;
    backend.on("GET", "/broken.png", FakeReply::raw(404));
    const QString broken = backend.baseUrl().toString() + QStringLiteral("/broken.png");
    GameCard bare{.id = QStringLiteral("1"), .titles = {{QStringLiteral("en"), QStringLiteral("Orbit")}}};
    GameCard failing = bare;
    failing.posterUrl = broken;
    // Asking for the picture starts its load. Painting waits until the cache knows the address has
    // failed, as the fallback is what is tested here and not a poster still loading.
    PictureCache::of().picture(broken, {10, 10});
    ASSERT_TRUE(waitUntil([&] { return PictureCache::of().hasFailed(broken); }));
    for (const GameCard &card : {bare, failing}) {
        // A 48 px tile centred in 120 by 180 covers 36 to 84 across and 66 to 114 down. The point
        // (60, 70) is thus just inside its upper edge, and (60, 20) is on the surface above it.
        const QImage image = posterImage(card, {120, 180});
        // Above the letters, inside the 48 px tile in the middle.
        EXPECT_EQ(image.pixelColor(60, 70), GameTile::colour(u"Orbit"));
        EXPECT_EQ(image.pixelColor(60, 20), TarvolinTheme::paletteOf().surfaceRaised);
    }
}

} // namespace

} // namespace tarvolin
