// The platform's players come from the sound module, loaded with the first clip: a clip of the
// module reports what its player reports, and without the module every clip fails, saying why.
#include "app/media_audio.h"

#include "support/named_cases.h"
#include "support/wait_until.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

struct Case
{
    const char *name;
    bool moduleThere;
    bool failsForWantOfModule;
};

class MediaAudioTest : public testing::TestWithParam<Case>
{};

TEST_P(MediaAudioTest, AClipOfAMissingFileFails)
{
    QTemporaryDir empty;
    MediaAudio audio(GetParam().moduleThere ? QStringLiteral(TARVOLIN_SOUND_MODULE_FOLDER)
                                            : empty.path());
    for (int made = 0; made < 2; ++made) {   // the second clip reuses the first load's outcome
        std::unique_ptr<AudioClip> clip = audio.make();
        std::optional<QString> failure;
        QObject::connect(clip.get(), &AudioClip::failed,
                         [&](const QString &error) { failure = error; });
        clip->load(QUrl::fromLocalFile(empty.filePath(QStringLiteral("missing.wav"))));
        clip->play();
        ASSERT_TRUE(waitUntil([&] { return failure.has_value(); }));
        EXPECT_EQ(failure->startsWith(u"no sound module"), GetParam().failsForWantOfModule)
            << failure->toStdString();
    }
}

const Case kCases[] = {
    {"Loaded", true, false},
    {"Missing", false, true},
};

INSTANTIATE_TEST_SUITE_P(Module, MediaAudioTest, testing::ValuesIn(kCases), CaseName());

} // namespace

} // namespace tarvolin
