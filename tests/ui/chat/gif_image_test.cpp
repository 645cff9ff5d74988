// GIFs in the chat: the first frame, motion only on hover or autoplay and never while motion is
// reduced, the natural size kept for the next display, and the placeholder until a frame.
#include "ui/chat/gif_image.h"

#include "design_system/motion.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"

#include "support/async.h"
#include "support/fake_backend.h"
#include "support/made_gifs.h"
#include "support/named_cases.h"
#include "support/wait_until.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Two frames of 2 × 1 pixels, 100 ms each, looping.
QByteArray twoFrames()
{
    const QByteArray head = QByteArray::fromHex("474946383961" "02000100" "800000" "000000" "ffffff"
                                                "21ff0b" "4e45545343415045322e30" "03010000" "00");
    // A control block of 100 ms, then a 2 × 1 image of colour 0 or colour 1.
    const QByteArray frame0 = QByteArray::fromHex("21f904000a000000" "2c0000000002000100" "00" "02024c0a00");
    const QByteArray frame1 = QByteArray::fromHex("21f904000a000000" "2c0000000002000100" "00" "02028c1400");
    return head + frame0 + frame1 + QByteArray::fromHex("3b");
}

class GifMotion : public testing::Test
{
protected:
    GifMotion()
    {
        backend.on("GET", "/cat.gif", FakeReply::raw(200, twoFrames(), "image/gif"));
        backend.on("GET", "/broken.gif", FakeReply::raw(404));
        // The screen says nothing of the height, the frame 65535 × 400: 100 MB once decoded.
        backend.on("GET", "/huge.gif", FakeReply::raw(200, framedGif({65535, 0}, {{0, 0, 65535, 400}}), "image/gif"));
        runTask(preferences.load());
    }
    ~GifMotion() override { motion::setReduced(false); }

    QString address(const char *path) const { return backend.baseUrl().toString() + QLatin1String(path); }

    // A shown GIF once its first frame arrived.
    std::unique_ptr<GifImage> shown(const char *path, bool autoplay = false)
    {
        auto gif = std::make_unique<GifImage>(address(path), GifImage::Look{.width = 240, .autoplay = autoplay},
                                              &preferences);
        // Away from where the offscreen platform's pointer rests.
        gif->move(3000, 3000);
        gif->show();
        EXPECT_TRUE(waitUntil([&] { return gif->hasFrame() || gif->hasFailed(); }));
        return gif;
    }

    FakeBackend backend;
    QTemporaryDir folder;
    Preferences preferences{std::make_shared<MemorySecureStore>(), folder.path()};
};

TEST_F(GifMotion, MovesOnlyUnderThePointerAndResumesWithoutANewDownload)
{
    auto gif = shown("/cat.gif");
    ASSERT_TRUE(gif->hasFrame());
    EXPECT_FALSE(gif->isPlaying());
    gif->setHovered(true);
    EXPECT_TRUE(gif->isPlaying());
    gif->setHovered(false);
    EXPECT_FALSE(gif->isPlaying());
    EXPECT_TRUE(gif->hasFrame());
    gif->setHovered(true);
    EXPECT_TRUE(gif->isPlaying());
    EXPECT_EQ(backend.requestsTo("GET", "/cat.gif").size(), 1);
}

struct StillCase {
    const char *name;
    bool setting;   // the reduce-motion preference
    bool system;    // the platform asks for no animations
    bool autoplay;
};

const StillCase kStill[] = {
    {"reduce_motion_setting", true, false, false},
    {"system_without_animations", false, true, false},
    {"autoplay_under_the_setting", true, false, true},
};

class StaysStill : public GifMotion, public testing::WithParamInterface<StillCase> {};

TEST_P(StaysStill, ShowingItsFirstFrameHoveredOrNot)
{
    const StillCase &c = GetParam();
    preferences.setReduceMotion(c.setting);
    motion::setReduced(c.system);
    auto gif = shown("/cat.gif", c.autoplay);
    ASSERT_TRUE(gif->hasFrame());
    gif->setHovered(true);
    EXPECT_FALSE(gif->moves());
    EXPECT_FALSE(gif->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(GifMotion, StaysStill, testing::ValuesIn(kStill), CaseName());

TEST_F(GifMotion, AutoplayMovesWithoutThePointer)
{
    auto gif = shown("/cat.gif", true);
    EXPECT_TRUE(gif->moves());
    EXPECT_TRUE(gif->isPlaying());
    gif->setAutoplay(false);
    EXPECT_FALSE(gif->isPlaying());
}

TEST_F(GifMotion, KeepsTheNaturalSizeForTheNextDisplayAndFailsQuietly)
{
    // Never seen: three quarters of the width.
    EXPECT_EQ(GifStore::of().heightFor(address("/cat.gif"), 240, std::nullopt), 180);
    auto gif = shown("/cat.gif");
    EXPECT_EQ(GifStore::of().naturalSize(address("/cat.gif")), QSize(2, 1));
    EXPECT_EQ(GifStore::of().heightFor(address("/cat.gif"), 240, std::nullopt), 120);
    EXPECT_EQ(GifStore::of().heightFor(address("/cat.gif"), 240, 50), 50);
    EXPECT_EQ(gif->sizeHint(), QSize(240, 120));

    // Another address: the placeholder until it settles, then the failure box.
    gif->setUrl(address("/broken.gif"));
    EXPECT_FALSE(gif->hasFrame());
    ASSERT_TRUE(waitUntil([&] { return gif->hasFailed(); }));
    EXPECT_FALSE(gif->hasFrame());
    // Only web addresses are fetched.
    gif->setUrl(QStringLiteral("file:///etc/passwd"));
    EXPECT_TRUE(gif->hasFailed());
}

TEST_F(GifMotion, AGifWhoseFrameOutgrowsTheLimitFailsUndecoded)
{
    auto gif = shown("/huge.gif", true);
    EXPECT_TRUE(gif->hasFailed());
    EXPECT_FALSE(gif->hasFrame());
    EXPECT_FALSE(gif->isPlaying());
    EXPECT_EQ(GifStore::of().naturalSize(address("/huge.gif")), std::nullopt);
}

}  // namespace

} // namespace tarvolin
