// The chat backdrop: the own picture made once per bytes and blur flag and shared, the pattern
// rendered once, the layer chosen from the settings, and the settings section with its drafts.
#include "ui/backdrop/backdrop_layer.h"
#include "ui/backdrop/backdrop_pictures.h"
#include "ui/backdrop/backdrop_presets.h"
#include "ui/backdrop/chat_backdrop.h"
#include "ui/backdrop/chat_background_settings.h"
#include "ui/settings/draft_page.h"

#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "support/async.h"
#include "support/named_cases.h"

#include <QBuffer>
#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// A picture of one colour in a lossy format, so tests can rely on its size but not on exact pixel
// values.
QByteArray jpeg(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "JPG");
    return bytes;
}

TEST(ChatBackdropPictures, TenPanesWithOnePictureShareOneDecodeAndBlur)
{
    const QByteArray stored = jpeg({640, 480});
    const std::shared_ptr<const QImage> first = backdrop::photo(stored, true);
    ASSERT_TRUE(first);
    for (int pane = 0; pane < 10; ++pane) {
        // Copying a QByteArray shares its data, so each pane passes the same bytes in memory and
        // must get back the very same image.
        const QByteArray copy = stored;   // the same object as Preferences hands it out
        EXPECT_EQ(backdrop::photo(copy, true).get(), first.get());
    }
    // Only the last combination is kept: off and on again makes it twice more.
    const std::shared_ptr<const QImage> sharp = backdrop::photo(stored, false);
    // Comparing addresses works because the test still holds the first image: its memory cannot be
    // given to a new one. The blurred picture is replaced by the sharp one, which in turn is
    // replaced by a newly made blurred one.
    EXPECT_NE(sharp.get(), first.get());
    EXPECT_NE(backdrop::photo(stored, true).get(), first.get());
    // Equal contents in another object count as a new picture.
    const QByteArray again(stored.constData(), stored.size());
    // This constructor copies the bytes, so the contents are equal but the data lies elsewhere.
    // The cache goes by the identity of the data and does not compare contents, so the copy is
    // decoded anew.
    const std::shared_ptr<const QImage> before = backdrop::photo(stored, true);
    EXPECT_NE(backdrop::photo(again, true).get(), before.get());
}

struct SizeCase
{
    const char *name;
    QSize picture;
    bool blur;
    QSize expected;
};

// The longer side is brought down to the limit and the other follows in proportion. Blurred, 4000
// becomes 480, a factor of 0.12, so 3000 becomes 360; sharp, the factor is 2560 / 4000 = 0.64, so
// 3000 becomes 1920. A picture of 1000 by 800 is below the sharp limit and keeps its size.
const SizeCase kSizes[] = {
    {"large_blurred_to_480", {4000, 3000}, true, {480, 360}},
    {"large_sharp_to_2560", {4000, 3000}, false, {2560, 1920}},
    {"smaller_is_never_enlarged", {1000, 800}, false, {1000, 800}},
};

class BackdropPhotoSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(BackdropPhotoSizes, ScaleDownAtDecoding)
{
    const SizeCase &row = GetParam();
    const std::shared_ptr<const QImage> image = backdrop::photo(jpeg(row.picture), row.blur);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Backdrop, BackdropPhotoSizes, testing::ValuesIn(kSizes), CaseName());

TEST(ChatBackdropPictures, ACorruptPictureGivesNothingAndIsNotTriedAgain)
{
    // Forty bytes are the beginning of a JPEG and too few to hold any picture data, so decoding
    // has to fail.
    const QByteArray corrupt = jpeg({64, 64}).left(40);
    EXPECT_EQ(backdrop::photo(corrupt, true), nullptr);
    EXPECT_EQ(backdrop::photo(corrupt, true), nullptr);
}

TEST(ChatBackdropPictures, TheBlurKeepsTheSizeAndSpreadsAnEdge)
{
    QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
    // Black on the left and white from x = 30 on, so the only edge runs down the middle, 30 pixels
    // from either side and well beyond the radius of 12.
    image.fill(Qt::black);
    for (int y = 0; y < 40; ++y)
        for (int x = 30; x < 60; ++x)
            image.setPixel(x, y, qRgb(255, 255, 255));
    const QImage soft = backdrop::blurred(image, 12);
    EXPECT_EQ(soft.size(), image.size());
    // The middle turns grey; the far edges, extended outwards, stay nearly pure.
    EXPECT_NEAR(qRed(soft.pixel(30, 20)), 128, 20);
    EXPECT_LT(qRed(soft.pixel(0, 20)), 30);
    // If the area outside the picture counted as empty, the white side would darken towards its
    // border and the corner's alpha would fall below 255.
    EXPECT_GT(qRed(soft.pixel(59, 20)), 225);
    EXPECT_EQ(qAlpha(soft.pixel(0, 0)), 255);
}

TEST(ChatBackdropPictures, ThePatternRendersOnceAtTwiceItsSize)
{
    const std::shared_ptr<const QImage> pattern = backdrop::pattern();
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->size(), QSize(288, 288));   // the asset is 144 wide
    EXPECT_EQ(backdrop::pattern().get(), pattern.get());
    EXPECT_EQ(patternTint(true), QColor::fromRgbF(1, 1, 1, 0.06));
    EXPECT_EQ(patternTint(false), QColor::fromRgbF(0, 0, 0, 0.07));
}

class BackdropSettings : public testing::Test
{
protected:
    void storePicture() { runTask(preferences.setOwnBackground(jpeg({200, 100}))); }

    // Declared before the preferences because they are built from its path; members are destroyed
    // in reverse order, so the folder also outlasts them.
    QTemporaryDir folder;
    Preferences preferences{std::make_shared<MemorySecureStore>(), folder.path()};
};

// The expected preset and the expected own picture exclude each other; a row with neither expects
// no layer at all.
struct LayerCase
{
    const char *name;
    const char *choice;
    bool picture;
    std::optional<QString> preset;
    bool own;
};

// A choice alone is not enough for a layer: "lava" matches no preset, and "own" needs a stored
// picture. Both then behave like no background.
const LayerCase kLayers[] = {
    {"none", "", false, std::nullopt, false},
    {"a_preset", "ocean", false, QString("ocean"), false},
    {"a_key_that_is_no_preset", "lava", false, std::nullopt, false},
    {"own_without_a_stored_picture", "own", false, std::nullopt, false},
    {"own_with_a_stored_picture", "own", true, std::nullopt, true},
};

class BackdropLayers : public BackdropSettings, public testing::WithParamInterface<LayerCase> {};

TEST_P(BackdropLayers, FollowTheSettings)
{
    const LayerCase &row = GetParam();
    if (row.picture)
        storePicture();
    preferences.setChatBackground(row.choice);
    const std::optional<BackdropLayer> layer = BackdropLayer::of(preferences);
    EXPECT_EQ(layer.has_value(), row.preset.has_value() || row.own);
    if (layer) {
        EXPECT_EQ(layer->preset, row.preset);
        EXPECT_EQ(layer->picture.has_value(), row.own);
        EXPECT_EQ(layer->tile, 288);
        // No row sets the dimming, so 0.4 is what the preferences give by default.
        EXPECT_DOUBLE_EQ(layer->dim, 0.4);
    }
}

INSTANTIATE_TEST_SUITE_P(Backdrop, BackdropLayers, testing::ValuesIn(kLayers), CaseName());

TEST_F(BackdropSettings, APendingChoiceShowsInTheTilesButNotInTheChat)
{
    // The page builds the section through the first function and holds its changes back until
    // save. The same section without a page, as in the tests below, writes to the preferences at
    // once.
    DraftPage page([this](QWidget *parent) { return new ChatBackgroundSettings(preferences, parent); },
                   [](std::exception_ptr) { return QString(); });
    auto &section = *static_cast<ChatBackgroundSettings *>(page.content());
    section.resize(500, 600);
    EXPECT_TRUE(section.isTileSelected(0));
    EXPECT_TRUE(section.dimSlider()->isHidden());
    EXPECT_TRUE(section.resetButton()->isHidden());

    // Tile 0 stands for no background, so each preset sits one place after its index in the list.
    const int ocean = int(chatBackgroundSets().indexOf("ocean")) + 1;
    // The choice is made with the keyboard, which needs the focus on the tile first.
    section.tiles()[ocean]->setFocus();
    QTest::keyClick(section.tiles()[ocean], Qt::Key_Space);
    EXPECT_TRUE(section.isTileSelected(ocean));
    EXPECT_FALSE(section.dimSlider()->isHidden());
    EXPECT_FALSE(section.resetButton()->isHidden());
    EXPECT_TRUE(preferences.chatBackground().isEmpty());
    // Made before the save and used again after it: the painter has to follow the preferences by
    // itself, without being rebuilt.
    BackdropPainter chat(preferences);
    EXPECT_FALSE(chat.isShown());

    // One step of the slider is a tenth, so 9 reads as 90% and is saved as 0.9.
    section.dimSlider()->setValue(9);
    EXPECT_EQ(section.dimLine()->text(), "90%");
    runTask(page.save());
    EXPECT_EQ(preferences.chatBackground(), "ocean");
    EXPECT_DOUBLE_EQ(preferences.chatDim(), 0.9);
    EXPECT_TRUE(chat.isShown());
}

TEST_F(BackdropSettings, TheBlurSwitchNeedsAStoredOwnPicture)
{
    ChatBackgroundSettings section(preferences);
    section.resize(400, 600);
    preferences.setChatBackground("own");
    // The choice was changed behind the section's back, so it is told to read it again. Storing
    // the picture afterwards needs no such call.
    section.refresh();
    EXPECT_TRUE(section.blurSwitch()->isHidden());
    storePicture();
    EXPECT_FALSE(section.blurSwitch()->isHidden());
    // The own picture's tile is the last one, after the presets.
    EXPECT_TRUE(section.isTileSelected(int(section.tiles().size()) - 1));
    section.blurSwitch()->click();
    EXPECT_FALSE(preferences.chatBlur());
    section.dimSlider()->setValue(0);
    EXPECT_EQ(section.dimLine()->text(), "0%");
}

TEST_F(BackdropSettings, AKeyThatIsNoPresetSelectsNoTileButOffersReset)
{
    preferences.setChatBackground("lava");
    ChatBackgroundSettings section(preferences);
    // Tile 0 is checked too: an unknown key must not pass for "no background", since something is
    // stored and can still be reset.
    for (int i = 0; i < section.tiles().size(); ++i)
        EXPECT_FALSE(section.isTileSelected(i)) << i;
    EXPECT_FALSE(section.resetButton()->isHidden());
    section.resetButton()->click();
    EXPECT_TRUE(preferences.chatBackground().isEmpty());
}

TEST_F(BackdropSettings, TilesWrapByFourFrom420)
{
    ChatBackgroundSettings section(preferences);
    // The section is never shown, and Qt holds back a hidden widget's resize event, so the count
    // has to follow from the current width.
    section.resize(420, 600);
    EXPECT_EQ(section.tilesPerLine(), 4);
    section.resize(419, 600);
    EXPECT_EQ(section.tilesPerLine(), 3);
}

TEST(ChatBackdropPictures, PresetsSwitchColoursWithTheTheme)
{
    EXPECT_EQ(presetColours("night", true)->at(0), QColor(0x1D1838));
    EXPECT_EQ(presetColours("night", false)->at(0), QColor(0xE6E0FF));
    // An unknown key gives no colours at all, so a caller has to check before reading one.
    EXPECT_FALSE(presetColours("lava", true).has_value());
    EXPECT_EQ(chatBackgroundSets().size(), 6);
}

} // namespace

} // namespace tarvolin
