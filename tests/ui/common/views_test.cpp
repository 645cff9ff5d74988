// The small shared views: what avatars, presence dots, badges, marks and fields show.
#include "ui/common/avatar.h"
#include "ui/common/beta_tag.h"
#include "ui/common/count_badge.h"
#include "ui/common/icon_action.h"
#include "ui/common/new_mark.h"
#include "ui/common/picture_cache.h"
#include "ui/common/picture_field.h"
#include "ui/common/status_dot.h"
#include "ui/common/empty_state.h"
#include "ui/common/nav_row.h"
#include "ui/common/panel_header.h"
#include "ui/common/voice_line.h"
#include "ui/common/views_metrics.h"

#include "design_system/theme.h"
#include "l10n/active_language.h"
#include "support/async.h"
#include "support/fake_backend.h"
#include "support/named_cases.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// The texts are UTF-16 literals, so combining marks, joiners and surrogate pairs reach the
// function exactly as written.
struct InitialsCase {
    const char *name;
    const char16_t *text;
    const char16_t *one;   // count 1
    const char16_t *two;   // count 2
};

// With a count of 2, several words give the first cluster of the first two words, so "anna maria
// berg" is AM and not AB. A single word gives its own first two clusters, AN for "anna". A flag or
// a joined family counts as one cluster, and text with nothing but spaces gives a question mark.
const InitialsCase kInitials[] = {
    {"empty", u"", u"?", u"?"},
    {"blank", u" \t\n ", u"?", u"?"},
    {"one_word", u"anna", u"A", u"AN"},
    {"two_words", u"anna berg", u"A", u"AB"},
    {"three_words", u"anna maria berg", u"A", u"AM"},
    {"one_letter", u"x", u"X", u"X"},
    {"spaces_around", u"  ann   berg  ", u"A", u"AB"},
    {"cyrillic", u"иван петров", u"И", u"ИП"},
    {"cyrillic_one_word", u"ёжик", u"Ё", u"ЁЖ"},
    {"combining_mark", u"e\u0301mile zola", u"E\u0301", u"E\u0301Z"},
    {"combining_second_word", u"ann e\u0301lise", u"A", u"AE\u0301"},
    {"emoji_first", u"\U0001F3AE gamer", u"\U0001F3AE", u"\U0001F3AEG"},
    {"family_emoji", u"\U0001F468\u200D\U0001F469\u200D\U0001F467", u"\U0001F468\u200D\U0001F469\u200D\U0001F467",
     u"\U0001F468\u200D\U0001F469\u200D\U0001F467"},
    {"flag_then_letters", u"\U0001F1F7\U0001F1FAclan", u"\U0001F1F7\U0001F1FA", u"\U0001F1F7\U0001F1FAC"},
    {"no_break_space_is_space", u"ann\u00A0berg", u"A", u"AB"},
};

class AvatarInitials : public testing::TestWithParam<InitialsCase> {};

TEST_P(AvatarInitials, TakeWholeClustersUpperCased)
{
    const InitialsCase &c = GetParam();
    EXPECT_EQ(Avatar::initials(QString::fromUtf16(c.text), 1), QString::fromUtf16(c.one));
    EXPECT_EQ(Avatar::initials(QString::fromUtf16(c.text), 2), QString::fromUtf16(c.two));
}

INSTANTIATE_TEST_SUITE_P(Names, AvatarInitials, testing::ValuesIn(kInitials),
                         CaseName());

TEST(Avatar, CircleShowsOneInitialRoundedSquareTwoAtTheSmallerFont)
{
    const AvatarLook circle{.name = QStringLiteral("anna berg")};
    AvatarLook square = circle;
    square.roundedSquare = true;
    EXPECT_EQ(Avatar::initialsOf(circle), u"A");
    // The font size is chosen by the length in UTF-16 units: "A" is one unit and keeps the larger
    // font, "AB" is two and takes the smaller.
    EXPECT_FALSE(Avatar::isSmallInitials(Avatar::initialsOf(circle)));
    EXPECT_EQ(Avatar::initialsOf(square), u"AB");
    EXPECT_TRUE(Avatar::isSmallInitials(Avatar::initialsOf(square)));
    // An emoji is one character but two UTF-16 units: the smaller font.
    EXPECT_TRUE(Avatar::isSmallInitials(Avatar::initials(QString::fromUtf16(u"\U0001F3AE"), 1)));
    // The look gives no size, so a circle's radius of 20 stands for the default of 40 pixels.
    EXPECT_DOUBLE_EQ(Avatar::radiusOf(circle), 20);
    EXPECT_DOUBLE_EQ(Avatar::radiusOf(square), 12);
}

TEST(Avatar, TintDependsOnTheNameAlone)
{
    const TarvolinPalette &palette = TarvolinPalette::dark();
    EXPECT_EQ(Avatar::tintOf(palette, QStringLiteral("anna")), Avatar::tintOf(palette, QStringLiteral("anna")));
    // An empty name has no characters to derive a tint from and still gets a defined colour.
    EXPECT_EQ(Avatar::tintOf(palette, QString()), palette.accentSoft);
    // "a" is 97, 97 mod 6 = 1: the second tint.
    EXPECT_EQ(Avatar::tintOf(palette, QStringLiteral("a")), palette.infoSoft);
}

// The size is that of the round dot; width and height are what the phone shape should measure for
// it.
struct DotCase {
    const char *name;
    qreal size;
    qreal width;
    qreal height;
};

// Between the limits the phone is 0.72 of the dot's size wide and 1.05 high: 12.8 gives 9.216 by
// 13.44. For 10 that would be 7.2 by 10.5, raised to 8 by 12; for 40 it would be 28.8 by 42,
// lowered to 16 by 22.
const DotCase kPhones[] = {
    {"small_clamps_up", 10, 8, 12},
    {"large_clamps_down", 40, 16, 22},
    {"between", 12.8, 9.216, 13.44},
};

class PhoneSize : public testing::TestWithParam<DotCase> {};

TEST_P(PhoneSize, IsClamped)
{
    const DotCase &c = GetParam();
    EXPECT_NEAR(StatusDot::phoneWidth(c.size), c.width, 1e-9);
    EXPECT_NEAR(StatusDot::phoneHeight(c.size), c.height, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Dot, PhoneSize, testing::ValuesIn(kPhones),
                         CaseName());

// A 40-pixel avatar has a dot of 12.8, so the phone is 9.216 by 13.44. The backing adds 2 pixels
// on each side, giving 13.216 by 17.44, and reaches 2 pixels past the avatar's right and bottom
// edges, to 42. The round online dot gets the same border: 12.8 + 4 = 16.8.
TEST(Avatar, MobileDotOfAFortyPixelAvatarStandsOnABackingOverTheCorner)
{
    const AvatarLook look{.name = QStringLiteral("ann"), .size = 40, .status = PresenceStatus::Mobile};
    const QRectF backing = Avatar::statusBackingOf(look, QPointF(0, 0));
    EXPECT_NEAR(backing.width(), 13.216, 1e-9);
    EXPECT_NEAR(backing.height(), 17.44, 1e-9);
    EXPECT_NEAR(backing.right(), 42, 1e-9);
    EXPECT_NEAR(backing.bottom(), 42, 1e-9);
    const AvatarLook online{.name = QStringLiteral("ann"), .size = 40, .status = PresenceStatus::Online};
    EXPECT_NEAR(Avatar::statusBackingOf(online, QPointF(0, 0)).width(), 16.8, 1e-9);
}

// Starts from a transparent image, so pixels the painting leaves alone have zero alpha and can be
// told from drawn ones. The default 60 by 60 leaves room for a 40-pixel avatar and its overhanging
// dot.
QImage painted(const std::function<void(QPainter &)> &paint, QSize size = {60, 60})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    // Ends the painting before the image is handed back, so no painter is still active on it.
    painter.end();
    return image;
}

QImage paintedDot(PresenceStatus status)
{
    return painted([&](QPainter &p) {
        StatusDot::paint(&p, QRectF(0, 0, 20, 20), status, 20, TarvolinPalette::dark());
    }, {20, 20});
}

// A text the client does not know reads as offline (see the wire reads), so it draws the ring too.
TEST(StatusDot, InvisibleDrawsTheOfflineRing)
{
    const QImage offline = paintedDot(PresenceStatus::Offline);
    EXPECT_EQ(paintedDot(PresenceStatus::Invisible), offline);
    // A ring: nothing in its middle.
    EXPECT_EQ(qAlpha(offline.pixel(10, 10)), 0);
    // The middle pixel tells the filled online dot from the hollow ring. Busy needs two pixels:
    // the centre lies on a mark in the surface colour, and (10, 2) lies above that mark on the red
    // disc.
    EXPECT_EQ(paintedDot(PresenceStatus::Online).pixelColor(10, 10), TarvolinPalette::dark().success);
    EXPECT_EQ(paintedDot(PresenceStatus::Busy).pixelColor(10, 10), TarvolinPalette::dark().surface);
    EXPECT_EQ(paintedDot(PresenceStatus::Busy).pixelColor(10, 2), TarvolinPalette::dark().dangerStrong);
}

QImage solid(QColor colour, QSize size = {64, 64})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Encodes a real PNG, so the fake server's reply goes through the same decoding as any picture
// from the network.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Paints the avatar and samples one pixel, (20, 6) at size 40, which shows either the tint or the
// picture. Painting is also what makes the cache start loading, so some tests call this for that
// effect and ignore the colour.
QColor middleOf(const AvatarLook &look, PictureCache &pictures)
{
    const QImage image = painted([&](QPainter &p) {
        Avatar::paint(&p, QPointF(0, 0), look, TarvolinPalette::light(), pictures);
    });
    // Off the initials' glyph, inside the circle.
    return image.pixelColor(int(look.size * 0.5), int(look.size * 0.15));
}

// The cache is declared after the backend and so is destroyed before it: the server is still there
// while the cache goes away.
class AvatarPicture : public testing::Test
{
protected:
    FakeBackend backend;
    PictureCache pictures;

    QString address(const char *path) const { return backend.baseUrl().toString() + QLatin1String(path); }
};

TEST_F(AvatarPicture, ShowsTheInitialsUntilThePictureArrivesThenThePicture)
{
    backend.on("GET", "/a.png", FakeReply::raw(200, png(solid(Qt::red)), "image/png"));
    const AvatarLook look{.name = QStringLiteral("ann"), .picture = address("/a.png"), .size = 40};
    const QColor tint = Avatar::tintOf(TarvolinPalette::light(), look.name);
    // Nothing is cached yet, so this paint shows the tint and starts the request.
    EXPECT_EQ(middleOf(look, pictures), tint);
    bool settled = false;
    // Connecting after the load has started misses nothing, because the reply is only delivered
    // once the event loop runs inside the wait.
    QObject::connect(&pictures, &PictureCache::settled, [&] { settled = true; });
    ASSERT_TRUE(waitUntil([&] { return settled; }));
    EXPECT_EQ(middleOf(look, pictures), QColor(Qt::red));
    // Loaded once, however often it is painted.
    middleOf(look, pictures);
    // The request count covers all three paints, so a reload caused by painting again would show
    // here.
    EXPECT_EQ(backend.requests().size(), 1);
}

// Two different failures must end the same way: a successful reply whose body does not decode, and
// an address for which the backend was given no reply.
TEST_F(AvatarPicture, APictureThatCannotBeLoadedLeavesTheInitials)
{
    backend.on("GET", "/broken.png", FakeReply::raw(200, "not a picture", "image/png"));
    const AvatarLook broken{.name = QStringLiteral("ann"), .picture = address("/broken.png"), .size = 40};
    const AvatarLook missing{.name = QStringLiteral("ann"), .picture = address("/missing.png"), .size = 40};
    middleOf(broken, pictures);
    middleOf(missing, pictures);
    // Waits for both, as the two replies may come in either order, and only then looks at the
    // pixels.
    ASSERT_TRUE(waitUntil([&] { return pictures.hasFailed(broken.picture) && pictures.hasFailed(missing.picture); }));
    const QColor tint = Avatar::tintOf(TarvolinPalette::light(), QStringLiteral("ann"));
    EXPECT_EQ(middleOf(broken, pictures), tint);
    EXPECT_EQ(middleOf(missing, pictures), tint);
}

TEST_F(AvatarPicture, OnlyWebAddressesAreLoaded)
{
    const AvatarLook local{.name = QStringLiteral("ann"), .picture = QStringLiteral("file:///etc/passwd"), .size = 40};
    middleOf(local, pictures);
    // There is no wait here: the address is marked as failed during the paint itself.
    EXPECT_TRUE(pictures.hasFailed(local.picture));
}

// Always 100 by 100 in logical units, so the same coordinates work at each ratio; at 1.5 the image
// holds 150 by 150 real pixels. The ratio is set before anyone paints, since the painter scales by
// it.
QImage blankAt(qreal ratio)
{
    QImage image(QSize(100, 100) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// The initials as a painter centres them in the avatar's box, laid out afresh: what the avatar
// must look like, however it keeps its shaped text.
QImage initialsAsDrawn(const AvatarLook &look, QPointF at, const TarvolinPalette &palette, qreal ratio)
{
    QImage image = blankAt(ratio);
    QPainter p(&image);
    // Images are compared pixel for pixel, so the reference needs the same smoothing as the
    // avatar: another hint would change the edge pixels and fail the comparison.
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(at, QSizeF(look.size, look.size));
    QPainterPath shape;
    shape.addRoundedRect(box, Avatar::radiusOf(look), Avatar::radiusOf(look));
    p.setPen(Qt::NoPen);
    p.setBrush(Avatar::tintOf(palette, look.name));
    p.drawPath(shape);
    const QString text = Avatar::initialsOf(look);
    QFont font = TarvolinTheme::font(tokens::bodyMedium);
    const qreal share = Avatar::isSmallInitials(text) ? views_metrics::initialsSmall : views_metrics::initialsLarge;
    // The size is rounded to whole pixels and kept at 1 or more, because QFont does not accept a
    // pixel size of zero.
    font.setPixelSize(std::max(1, int(std::lround(look.size * share))));
    font.setWeight(QFont::Weight(views_metrics::initialsWeight));
    p.setFont(font);
    // The pen was switched off for filling the shape and has to be set again, or the text would
    // not be drawn.
    p.setPen(palette.onAccentSoft);
    p.drawText(box, Qt::AlignCenter, text);
    return image;
}

// Each call uses a new image, painter and picture cache, so whatever is reused between two calls
// was kept elsewhere. The looks passed here have no picture, which leaves the cache with nothing
// to load.
QImage avatarAsPainted(const AvatarLook &look, QPointF at, const TarvolinPalette &palette, qreal ratio)
{
    QImage image = blankAt(ratio);
    QPainter p(&image);
    PictureCache pictures;
    Avatar::paint(&p, at, look, palette, pictures);
    return image;
}

// The position is in logical pixels and may be fractional; the ratio is that of the target image.
struct InitialsPixelsCase {
    const char *name;
    const char16_t *person;
    qreal size;
    bool roundedSquare;
    QPointF at;
    qreal ratio;
};

// The offsets and ratios make the text start both on and between device pixels. In DoubleRatio,
// 1.5 × 2 lands on device pixel 3, while in FractionalRatio 0.25 × 1.5 gives 0.375. A kept drawing
// that was snapped to whole pixels would differ from the reference in the latter. Each box fits in
// the 100-pixel image, the largest being 80 from the origin.
const InitialsPixelsCase kInitialsPixels[] = {
    {"OneLetter", u"anna", 40, false, {0, 0}, 1},
    {"BetweenPixels", u"anna", 32, false, {3.5, 7.25}, 1},
    {"TwoLettersSquare", u"night owls", 48, true, {1, 2}, 1},
    {"SmallInRow", u"mika", 24, false, {10.3, 0.6}, 1},
    {"Large", u"Ждан", 80, false, {0, 0}, 1},
    {"Cyrillic", u"ёлка", 40, false, {2, 2}, 1},
    {"Blank", u"   ", 20, false, {0, 0}, 1},
    {"Emoji", u"\U0001F3AE gamer", 40, false, {0, 0}, 1},
    {"Ideographs", u"\u5C71\u7530 \u592A\u90CE", 40, true, {0.5, 0.5}, 1},
    {"Combining", u"e\u0301lise", 40, false, {0, 0}, 1},
    {"DoubleRatio", u"anna berg", 40, true, {1.5, 0}, 2},
    {"FractionalRatio", u"zed", 36, false, {0.25, 4}, 1.5},
};

class AvatarInitialsPixels : public testing::TestWithParam<InitialsPixelsCase> {};

// Twice in a row: the first paint shapes the initials, the second draws what was kept.
TEST_P(AvatarInitialsPixels, MatchTheTextAPainterCentresInTheBox)
{
    const InitialsPixelsCase &c = GetParam();
    const AvatarLook look{.name = QString::fromUtf16(c.person), .size = c.size, .roundedSquare = c.roundedSquare};
    const TarvolinPalette &palette = TarvolinPalette::light();
    // The reference is laid out from scratch and does not go through the avatar's painting, so it
    // cannot repeat a mistake made there.
    const QImage expected = initialsAsDrawn(look, c.at, palette, c.ratio);
    EXPECT_EQ(avatarAsPainted(look, c.at, palette, c.ratio), expected);
    EXPECT_EQ(avatarAsPainted(look, c.at, palette, c.ratio), expected);
}

INSTANTIATE_TEST_SUITE_P(Looks, AvatarInitialsPixels, testing::ValuesIn(kInitialsPixels), CaseName());

// The kept initials follow what they were shaped from: another name at the same size, another
// palette, another shape or size of the same name, a screen of another pixel ratio.
TEST(Avatar, KeptInitialsFollowTheNameThePaletteTheShapeTheSizeAndThePixelRatio)
{
    const AvatarLook anna{.name = QStringLiteral("anna berg"), .size = 40};
    const TarvolinPalette &light = TarvolinPalette::light();
    const TarvolinPalette &dark = TarvolinPalette::dark();
    AvatarLook renamed = anna;
    renamed.name = QStringLiteral("boris");
    AvatarLook square = anna;
    square.roundedSquare = true;
    AvatarLook smaller = anna;
    smaller.size = 24;
    // Painted first so that something is kept for this look before each variation changes one
    // property of it.
    const QImage first = avatarAsPainted(anna, {0, 0}, light, 1);
    EXPECT_EQ(avatarAsPainted(renamed, {0, 0}, light, 1), initialsAsDrawn(renamed, {0, 0}, light, 1));
    // Shows that the two names really draw differently; otherwise the equality above could hold
    // with the old letters still in place.
    EXPECT_NE(avatarAsPainted(renamed, {0, 0}, light, 1), first);
    EXPECT_EQ(avatarAsPainted(anna, {0, 0}, dark, 1), initialsAsDrawn(anna, {0, 0}, dark, 1));
    EXPECT_EQ(avatarAsPainted(square, {0, 0}, light, 1), initialsAsDrawn(square, {0, 0}, light, 1));
    EXPECT_EQ(avatarAsPainted(smaller, {0, 0}, light, 1), initialsAsDrawn(smaller, {0, 0}, light, 1));
    EXPECT_EQ(avatarAsPainted(square, {0, 0}, light, 2), initialsAsDrawn(square, {0, 0}, light, 2));
    // Coming back to the first look after all the variations must give the first image again, so
    // none of them may have replaced its letters with their own.
    EXPECT_EQ(avatarAsPainted(anna, {0, 0}, light, 1), first);
}

// A theme installs its application font with fresh font engines (the first one also registers
// the app's fonts): letters kept from before must not stand in for the ones the painter now
// draws. It shows when the test runs first in its process, as ctest runs it.
TEST(Avatar, KeptInitialsFollowANewApplicationFont)
{
    const TarvolinPalette &light = TarvolinPalette::light();
    // This round only fills what the avatar keeps, under the font in force before the theme; the
    // images are dropped.
    for (const InitialsPixelsCase &c : kInitialsPixels) {
        const AvatarLook look{.name = QString::fromUtf16(c.person), .size = c.size, .roundedSquare = c.roundedSquare};
        avatarAsPainted(look, c.at, light, c.ratio);
    }
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark), false);
    // The same looks again: any letters left from the first round would now differ from the
    // reference, which is drawn with the new font.
    for (const InitialsPixelsCase &c : kInitialsPixels) {
        const AvatarLook look{.name = QString::fromUtf16(c.person), .size = c.size, .roundedSquare = c.roundedSquare};
        EXPECT_EQ(avatarAsPainted(look, c.at, light, c.ratio), initialsAsDrawn(look, c.at, light, c.ratio)) << c.name;
    }
}

TEST_F(AvatarPicture, TheCropPreviewWinsOverTheAddress)
{
    backend.on("GET", "/a.png", FakeReply::raw(200, png(solid(Qt::red)), "image/png"));
    QImage source = solid(Qt::blue, {100, 50});
    // The crop keeps the green right half only.
    QPainter(&source).fillRect(QRect(50, 0, 50, 50), Qt::green);
    AvatarLook look{.name = QStringLiteral("ann"), .picture = address("/a.png"), .size = 40};
    // The crop is given as left, top and side, so {50, 0, 50} covers columns 50 to 99 of the
    // 100-pixel source, all of it green. Blue would mean the crop was ignored, red that the
    // address was used.
    look.preview = Fitted{.bytes = {}, .crop = Crop{50, 0, 50}, .image = source};
    EXPECT_EQ(middleOf(look, pictures), QColor(Qt::green));
    waitUntil([] { return false; }, 100);   // let a load, if one were started, arrive
    EXPECT_EQ(middleOf(look, pictures), QColor(Qt::green));
    // The preview must not merely be drawn over the picture: the address is not requested at all.
    EXPECT_TRUE(backend.requests().isEmpty());
}

// The 2 extra pixels are the overhang of the dot's backing, which ends at 42 on a 40-pixel avatar.
// Without them the widget would clip it.
TEST(Avatar, WidgetMakesRoomForTheDotOnlyWithAStatus)
{
    Avatar plain(AvatarLook{.name = QStringLiteral("ann"), .size = 40});
    Avatar present(AvatarLook{.name = QStringLiteral("ann"), .size = 40, .status = PresenceStatus::Idle});
    EXPECT_EQ(plain.sizeHint(), QSize(40, 40));
    EXPECT_EQ(present.sizeHint(), QSize(42, 42));
}

// The text is what the badge draws for the count, which may differ from what it announces.
struct BadgeCase {
    const char *name;
    int count;
    const char *text;
};

const BadgeCase kBadges[] = {
    {"zero", 0, "0"}, {"one", 1, "1"}, {"ninety_nine", 99, "99"},
    {"hundred", 100, "99+"}, {"many", 12345, "99+"},
};

class CountBadgeText : public testing::TestWithParam<BadgeCase> {};

TEST_P(CountBadgeText, CapsAtNinetyNine)
{
    const BadgeCase &c = GetParam();
    EXPECT_EQ(CountBadge::text(c.count), QLatin1String(c.text));
    CountBadge badge(c.count);
    // Screen readers hear the number, never "99+".
    EXPECT_EQ(badge.accessibleName(), QString::number(c.count));
    // However short the text, the badge stays at least 18 pixels wide.
    EXPECT_GE(badge.sizeHint().width(), 18);
}

INSTANTIATE_TEST_SUITE_P(Counts, CountBadgeText, testing::ValuesIn(kBadges),
                         CaseName());

TEST(CountBadge, ALabelIsReadInsteadOfTheNumber)
{
    CountBadge badge(150, QStringLiteral("150 mentions"));
    EXPECT_EQ(badge.accessibleName(), u"150 mentions");
    // 100 is drawn as "99+", which needs more room than a single digit; the minimum width must not
    // hide that difference.
    EXPECT_GT(CountBadge::sizeFor(100).width(), CountBadge::sizeFor(1).width());
    EXPECT_GE(CountBadge::sizeFor(1).width(), 18);
}

TEST(NewMark, NotShownAddsNothingAroundTheChild)
{
    auto *child = new QWidget;
    child->setFixedSize(80, 80);
    NewMark mark(false, QStringLiteral("new"), child);
    EXPECT_EQ(mark.sizeHint(), QSize(80, 80));
    // No layout manages the mark in this test, so it is given its preferred size by hand, and
    // again once that size has changed.
    mark.resize(mark.sizeHint());
    mark.show();
    EXPECT_FALSE(mark.label()->isVisible());

    mark.setMarkShown(true);
    // 80 + 6 in each direction: the room the label needs beyond the child. The child itself stays
    // at the origin at its own size, so all of the added space lies to the right and below.
    EXPECT_EQ(mark.sizeHint(), QSize(86, 86));
    mark.resize(mark.sizeHint());
    EXPECT_TRUE(mark.label()->isVisible());
    EXPECT_EQ(child->geometry(), QRect(0, 0, 80, 80));
    // The label reaches 6 pixels beyond the child's right and bottom edges, over its corner.
    EXPECT_EQ(mark.label()->geometry().right(), child->geometry().right() + 6);
    EXPECT_EQ(mark.label()->geometry().bottom(), child->geometry().bottom() + 6);
    EXPECT_TRUE(mark.label()->geometry().intersects(child->geometry()));
}

// The colour is settled in order: a missing action wins over everything, then comes the button's
// own colour, then the text colour when selected, and the secondary text colour otherwise. An
// empty function counts as no action, while a lambda that does nothing counts as one.
TEST(IconAction, WithoutAnActionItIsDisabledInTheDisabledColourWhateverItsColour)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf();
    IconAction idle(QStringLiteral("close"), QStringLiteral("Close"), {}, Qt::red);
    EXPECT_FALSE(idle.isEnabled());
    EXPECT_EQ(idle.iconColour(), palette.textDisabled);

    int pressed = 0;
    IconAction coloured(QStringLiteral("close"), QStringLiteral("Close"), [&] { ++pressed; }, Qt::red);
    EXPECT_EQ(coloured.iconColour(), QColor(Qt::red));
    coloured.click();
    EXPECT_EQ(pressed, 1);
    IconAction selected(QStringLiteral("users"), QStringLiteral("Members"), [] {}, {}, true);
    EXPECT_EQ(selected.iconColour(), palette.text);
    IconAction plain(QStringLiteral("users"), QStringLiteral("Members"), [] {});
    EXPECT_EQ(plain.iconColour(), palette.textSecondary);
    EXPECT_EQ(plain.toolTip(), u"Members");
}

TEST(BetaTag, GlowsInTheDarkThemeOnly)
{
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark), false);
    BetaTag dark;
    dark.show();
    EXPECT_TRUE(dark.hasGlow());
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light), false);
    // Created under the light theme while the first tag is still shown, so each tag later goes
    // through one theme change in the opposite direction.
    BetaTag light;
    light.show();
    EXPECT_FALSE(light.hasGlow());
    // A tag already shown follows the theme.
    EXPECT_FALSE(dark.hasGlow());
    // Puts the dark theme back and checks the other direction: a tag that began without a glow
    // gains it.
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark), false);
    EXPECT_TRUE(light.hasGlow());
}

// A picker that answers what the test gives it.
struct ScriptedPicker {
    // Empty stands for a user who cancelled the picking or the crop.
    std::optional<Fitted> answer;
    int asked = 0;
    // The kind of picture the field asked for last; empty until the first request.
    std::optional<FitKind> kind;

    // The function refers to this picker, which must therefore outlive the field using it. The
    // answer is read at each call, so a test can change it between two clicks. The coroutine does
    // not suspend, so it is finished before the call returns.
    PictureField::Pick pick()
    {
        return [this](QWidget *, FitKind asking) -> QCoro::Task<std::optional<Fitted>> {
            ++asked;
            kind = asking;
            co_return answer;
        };
    }
};

TEST(PictureField, RemoveIsOfferedOnlyWhileAPictureIsSet)
{
    ScriptedPicker picker;
    std::vector<std::optional<Fitted>> changes;
    // Both fields share this recorder; the first one has nothing to press for removal, so the
    // single change comes from the second.
    const auto record = [&](std::optional<Fitted> fitted) { changes.push_back(std::move(fitted)); };
    const AvatarLook face{.name = QStringLiteral("ann"), .size = 80};
    PictureField unset(QStringLiteral("Avatar"), face, false, false, FitKind::Avatar, record, picker.pick());
    // Without a picture the button does not exist at all, rather than being hidden or disabled.
    EXPECT_EQ(unset.removeButton(), nullptr);

    PictureField set(QStringLiteral("Avatar"), face, true, false, FitKind::Avatar, record, picker.pick());
    ASSERT_NE(set.removeButton(), nullptr);
    set.removeButton()->click();
    ASSERT_EQ(changes.size(), 1u);
    // An empty value is how the field reports a removal.
    EXPECT_FALSE(changes.front().has_value());
}

TEST(PictureField, CancellingTheCropChangesNothingAndAPickedPictureIsPassedOn)
{
    ScriptedPicker picker;
    std::vector<std::optional<Fitted>> changes;
    PictureField field(QStringLiteral("Icon"), AvatarLook{.name = QStringLiteral("clan"), .size = 80}, true, false,
                       FitKind::ServerIcon, [&](std::optional<Fitted> fitted) { changes.push_back(std::move(fitted)); },
                       picker.pick());
    field.changeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return picker.asked == 1; }));
    EXPECT_EQ(picker.kind, FitKind::ServerIcon);
    // Cancelling must not call the handler even with an empty value, since that would be taken as
    // removing the picture.
    EXPECT_TRUE(changes.empty());

    // The same picker now answers with a picture, so the second click follows the path of a
    // completed crop.
    picker.answer = Fitted{.bytes = "png", .crop = Crop{0, 0, 10}, .image = solid(Qt::red)};
    field.changeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return changes.size() == 1; }));
    ASSERT_TRUE(changes.front().has_value());
    EXPECT_EQ(changes.front()->bytes, "png");
}

// Russian adjectives agree with the noun's gender: an avatar is masculine and takes "новый", the
// icons are feminine and take "новая". English has one form for all three.
TEST(PictureField, TheNewLabelAgreesWithThePicture)
{
    EXPECT_EQ(PictureField::newLabel(FitKind::Avatar), u"new");
    EXPECT_EQ(PictureField::newLabel(FitKind::ServerIcon), u"new");
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    EXPECT_EQ(PictureField::newLabel(FitKind::Avatar), u"новый");
    EXPECT_EQ(PictureField::newLabel(FitKind::ServerIcon), u"новая");
    EXPECT_EQ(PictureField::newLabel(FitKind::GroupIcon), u"новая");
    // The language is shared by the whole process, so it is cleared again before other tests read
    // English texts.
    ActiveLanguage::instance().setStoredLocale({});
    ScriptedPicker picker;
    PictureField changed(QStringLiteral("Avatar"), AvatarLook{.name = QStringLiteral("ann")}, false, true,
                         FitKind::Avatar, [](std::optional<Fitted>) {}, picker.pick());
    EXPECT_TRUE(changed.mark()->isMarkShown());
}

}  // namespace

namespace {

struct NavColourCase {
    const char *name;
    NavRowLook look;
    // A pointer to a palette member lets a row name its colour without fixing which palette the
    // test uses.
    QColor TarvolinPalette::*colour;
    int weight;
};

// Selected or unread brings the full text colour and weight 600, and either one outweighs muted.
// Muting dims only a row that is neither, and leaves its weight at 500.
const NavColourCase kNavColours[] = {
    {"plain", {.label = "a"}, &TarvolinPalette::textSecondary, 500},
    {"selected", {.label = "a", .selected = true}, &TarvolinPalette::text, 600},
    {"unread", {.label = "a", .unread = true}, &TarvolinPalette::text, 600},
    {"muted", {.label = "a", .muted = true}, &TarvolinPalette::textMuted, 500},
    {"muted_but_unread", {.label = "a", .unread = true, .muted = true}, &TarvolinPalette::text, 600},
    {"muted_but_selected", {.label = "a", .selected = true, .muted = true}, &TarvolinPalette::text, 600},
};

class NavRowColour : public testing::TestWithParam<NavColourCase> {};

TEST_P(NavRowColour, FollowsSelectionUnreadAndMute)
{
    const NavColourCase &c = GetParam();
    const TarvolinPalette &palette = TarvolinPalette::light();
    EXPECT_EQ(NavRow::textColour(c.look, palette), palette.*c.colour);
    EXPECT_EQ(NavRow::labelFont(c.look).weight(), c.weight);
}

INSTANTIATE_TEST_SUITE_P(Flags, NavRowColour, testing::ValuesIn(kNavColours),
                         CaseName());

TEST(NavRow, ALongLabelIsCutToLeaveRoomForItsTagAndTrailingView)
{
    const NavRowLook look{.label = QString(200, u'w'), .icon = QStringLiteral("hash")};
    const QRect row(0, 0, 280, 34);
    // QRect's right edge is the last column inside, hence the + 1 in the checks. The icon takes
    // columns 8 to 27 and is centred by (34 - 20) / 2 = 7; after a gap of 8 the label starts at
    // 36. From the right, 8 pixels stay free, the trailing view spans 248 to 271 and the tag 200
    // to 239, which leaves the label 36 to 191, 156 pixels for a much longer text.
    const NavRowPlaces places = NavRow::layOut(row, look, 0, QSize(40, 18), QSize(24, 18));
    EXPECT_EQ(places.leading, QRect(8, 7, 20, 20));
    EXPECT_EQ(places.label.left(), 36);
    EXPECT_EQ(places.trailing.right(), 271);
    EXPECT_EQ(places.tag.left(), places.label.right() + 1 + 8);
    EXPECT_EQ(places.tag.right() + 1 + 8, places.trailing.left());

    // A short label keeps its width, its tag right after it.
    const NavRowPlaces tight = NavRow::layOut(row, {.label = QStringLiteral("a")}, 0, QSize(40, 18), {});
    // With no icon its space is given up too, so the label moves to the left margin.
    EXPECT_TRUE(tight.leading.isEmpty());
    EXPECT_EQ(tight.label.left(), 8);
    // The exact width depends on the font, so these are loose bounds: enough to show that the
    // label was not stretched and did not push its tag towards the right end.
    EXPECT_LT(tight.label.width(), 20);
    EXPECT_LT(tight.tag.right(), 100);
}

TEST(NavRow, AClickOrEnterRunsItsAction)
{
    int taps = 0;
    NavRow row({.label = QStringLiteral("general"), .icon = QStringLiteral("hash")}, [&] { ++taps; });
    row.resize(280, 34);
    row.show();
    QTest::mouseClick(&row, Qt::LeftButton);
    // One tap comes from the mouse and one from the key, so a count of 2 shows that each press ran
    // the action once.
    QTest::keyClick(&row, Qt::Key_Return);
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(row.sizeHint().height(), 34);
    // A row without an action takes no keyboard focus, since a key press there would have nothing
    // to run. The last argument replaces the usual height of 34.
    NavRow tall({.label = QStringLiteral("general")}, {}, 40);
    EXPECT_EQ(tall.sizeHint().height(), 40);
    EXPECT_EQ(tall.focusPolicy(), Qt::NoFocus);
}

TEST(SharedViews, TextsInBothLanguages)
{
    EXPECT_EQ(VoiceLine(QStringLiteral("Lounge")).text(), u"In voice · Lounge");
    // Switched before the second line is built, so that its text is composed in Russian. The
    // channel's name is passed through untranslated in both languages.
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    EXPECT_EQ(VoiceLine(QStringLiteral("Гостиная")).text(), u"В голосе · Гостиная");
    ActiveLanguage::instance().setStoredLocale({});
}

TEST(SharedViews, PanelHeaderIsFiftyTwoPixelsHigh)
{
    PanelHeader header(QStringLiteral("general"), nullptr, {new IconAction(QStringLiteral("users"), QStringLiteral("Members"))});
    // Asks for 80 on purpose: the header must hold its own height against a larger request.
    header.resize(400, 80);
    EXPECT_EQ(header.height(), 52);
}

TEST(SharedViews, EmptyStateShowsItsTextOnlyWhenGiven)
{
    EmptyState bare(QStringLiteral("search"), QStringLiteral("Nothing found"));
    EXPECT_EQ(bare.title(), u"Nothing found");
    EXPECT_TRUE(bare.text().isEmpty());
    // The title is the one label, so the icon is not drawn by a label and no empty one is left
    // behind for the missing text.
    EXPECT_EQ(bare.findChildren<QLabel *>().size(), 1);
    EmptyState full(QStringLiteral("warning"), QStringLiteral("Could not load"), QStringLiteral("Try again."),
                    new QPushButton(QStringLiteral("Retry")));
    EXPECT_EQ(full.text(), u"Try again.");
    // The button was created without a parent; finding it among the children shows that the view
    // adopted it and will delete it.
    EXPECT_EQ(full.findChildren<QPushButton *>().size(), 1);
}

}  // namespace

} // namespace tarvolin
