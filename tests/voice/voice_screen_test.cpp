#include "voice/voice_fixture.h"

#include "support/named_cases.h"

#include <QRegularExpression>
#include <QSignalSpy>

namespace tarvolin {

namespace {

using VoiceScreen = VoiceFixture;

TrackPublication screenAudio(const QString &sid)
{
    return {.sid = sid, .kind = TrackKind::Audio, .source = TrackSource::ScreenShareAudio,
            .hasTrack = true};
}

TEST_F(VoiceScreen, APresetSharesItsSizeAndEncoding)
{
    joinCall("103");

    runTask(voice.shareScreen(StreamQuality::P1080, QStringLiteral("screen:0")));

    ASSERT_EQ(room().shares.size(), 1);
    const ScreenShareOptions &shared = room().shares[0];
    EXPECT_EQ(shared.sourceId, "screen:0");
    EXPECT_EQ(std::pair(shared.width, shared.height), std::pair(1920, 1080));
    EXPECT_EQ(shared.maxBitrate, 5'000'000);
    EXPECT_EQ(shared.maxFramerate, 30);
    EXPECT_EQ(shared.videoCodec, "vp8");
    EXPECT_EQ(shared.backupCodec, "vp8");
    EXPECT_TRUE(shared.simulcast);
    EXPECT_EQ(screenShareOptions(StreamQuality::P720, "w").maxBitrate, 2'500'000);
    EXPECT_EQ(screenShareOptions(StreamQuality::P720, "w").width, 1280);
    EXPECT_TRUE(voice.sharingScreen());
    EXPECT_FALSE(voice.busy());
}

TEST_F(VoiceScreen, ANewSourceReplacesTheSharedOneWithAStopAndAStartCue)
{
    joinCall("103");
    nowMs += 10000;   // past the cues' throttle
    runTask(voice.shareScreen(StreamQuality::P720, QStringLiteral("screen:0")));
    nowMs += 10000;

    runTask(voice.shareScreen(StreamQuality::P720, QStringLiteral("window:42")));

    EXPECT_EQ(room().calls.filter(QRegularExpression("^(screen|unpublish)")),
              (QStringList{"screen screen:0", "unpublish screen screen:0", "screen window:42"}));
    // The stop cue of the old share; the sound policy keeps the new share's start cue at the
    // same moment quiet.
    EXPECT_EQ(cues.log.filter("stream_"), (QStringList{assetOf(Sound::StreamStart),
                                                       assetOf(Sound::StreamStop)}));
    ASSERT_EQ(voice.feeds().size(), 1);
    EXPECT_EQ(voice.feeds()[0].key(), "1:screen");
}

TEST_F(VoiceScreen, AFailedShareIsTheScreenIssue)
{
    joinCall("103");
    room().screenFailure = QStringLiteral("NotAllowedError");

    runTask(voice.shareScreen(StreamQuality::P720, QStringLiteral("screen:0")));

    EXPECT_EQ(voice.issue(), VoiceIssue::Screen);
    EXPECT_FALSE(voice.busy());
}

TEST_F(VoiceScreen, StoppingRemovesTheShareAndASecondStopMeanwhileReturns)
{
    runTask(voice.stopScreen());   // no local participant: nothing
    joinCall("103");
    runTask(voice.shareScreen(StreamQuality::P720, QStringLiteral("screen:0")));

    room().holdUnpublish = true;
    auto first = voice.stopScreen();
    EXPECT_TRUE(voice.stoppingScreen());
    runTask(voice.stopScreen());
    room().release();
    runTask(std::move(first));

    EXPECT_FALSE(voice.sharingScreen());
    EXPECT_FALSE(voice.stoppingScreen());
    EXPECT_EQ(room().calls.filter("unpublish").size(), 1);
}

TEST_F(VoiceScreen, AStreamsSoundIsHeardOnlyWhileItIsWatched)
{
    joinCall("103");
    room().addRemote(QStringLiteral("2"));
    room().publishRemote("2", screenAudio("sa2"));
    ASSERT_TRUE(waitUntil([&] { return room().calls.contains("subscribe sa2 off"); }));
    EXPECT_TRUE(voice.streamHasSound("2"));
    EXPECT_FALSE(voice.streamHasSound("3"));

    voice.watch(QStringLiteral("2:screen"));
    EXPECT_EQ(room().calls.last(), "subscribe sa2 on");
    voice.watch(QStringLiteral("2:camera"));
    EXPECT_EQ(room().calls.last(), "subscribe sa2 off");
    voice.watch(QStringLiteral("2:screen"));
    runTask(voice.toggleDeafen());
    EXPECT_EQ(room().calls.last(), "subscribe sa2 off");
    preferences.setVoiceButtons(false, false);
    voice.watch(std::nullopt);
    EXPECT_EQ(room().calls.last(), "subscribe sa2 off");
}

TEST_F(VoiceScreen, AShareThatArrivesWhileWatchedIsHeard)
{
    joinCall("103");
    room().addRemote(QStringLiteral("2"));
    voice.watch(QStringLiteral("2:screen"));

    room().publishRemote("2", screenAudio("sa2"));
    QCoreApplication::processEvents();

    EXPECT_FALSE(room().calls.contains("subscribe sa2 off"));
}

TEST_F(VoiceScreen, VolumesAreStoredByPersonAndStreamAndNearOneIsForgotten)
{
    joinCall("103");
    room().addRemote(QStringLiteral("2"));
    room().publishRemote("2", {.sid = "a2", .kind = TrackKind::Audio,
                               .source = TrackSource::Microphone, .hasTrack = true});
    room().publishRemote("2", screenAudio("sa2"));
    QSignalSpy told(&voice, &VoiceEngine::phaseChanged);

    voice.setStreamVolume(QStringLiteral("2"), 0.4);
    EXPECT_EQ(told.size(), 1);
    EXPECT_TRUE(room().calls.contains("volume sa2 0.4"));
    EXPECT_DOUBLE_EQ(voice.streamVolumeOf("2"), 0.4);
    voice.setVolume(QStringLiteral("2"), 1.7);
    EXPECT_TRUE(room().calls.contains("volume a2 1.7"));
    EXPECT_EQ(told.size(), 1);   // a person's volume does not notify
    EXPECT_EQ(preferences.volumes().value("stream:2"), 0.4);

    voice.setStreamVolume(QStringLiteral("2"), 1.01);
    voice.setVolume(QStringLiteral("2"), 1.0);
    EXPECT_TRUE(preferences.volumes().isEmpty());
    EXPECT_DOUBLE_EQ(voice.streamVolumeOf("9"), 1.0);
}

TEST_F(VoiceScreen, FeedsListPresentUnmutedVideoLocalFirst)
{
    joinCall("103");
    room().addRemote(QStringLiteral("2"));
    room().publishRemote("2", {.sid = "c2", .kind = TrackKind::Video,
                               .source = TrackSource::Camera, .hasTrack = true});
    room().publishRemote("2", {.sid = "m2", .kind = TrackKind::Video, .source = TrackSource::Camera,
                               .muted = true, .hasTrack = true});
    room().publishRemote("2", {.sid = "s2", .kind = TrackKind::Video,
                               .source = TrackSource::ScreenShare, .hasTrack = false});
    runTask(voice.toggleCamera());

    const QList<VideoFeed> feeds = voice.feeds();
    ASSERT_EQ(feeds.size(), 2);
    EXPECT_EQ(feeds[0].key(), "1:camera");
    EXPECT_EQ(feeds[1], (VideoFeed{"2", "c2", false}));
    EXPECT_TRUE(voice.cameraOn());
    runTask(voice.toggleCamera());
    EXPECT_FALSE(voice.cameraOn());
}

struct CameraCase
{
    const char *name;
    const char *failure;
    VoiceIssue issue;
};

const CameraCase kCameras[] = {
    {"missing", "NotFoundError: Requested device not found", VoiceIssue::CameraMissing},
    {"blocked", "NotAllowedError: Permission denied", VoiceIssue::CameraBlocked},
    {"busy", "NotReadableError: Could not start video source", VoiceIssue::CameraBusy},
    {"other", "camera gone", VoiceIssue::Camera},
};

class CameraFailures : public VoiceFixture, public testing::WithParamInterface<CameraCase> {};

TEST_P(CameraFailures, NameTheirIssue)
{
    joinCall("103");
    room().cameraFailure = QString::fromUtf8(GetParam().failure);

    runTask(voice.toggleCamera());

    EXPECT_EQ(voice.issue(), GetParam().issue);
    EXPECT_FALSE(voice.cameraOn());
    EXPECT_FALSE(voice.busy());
}

INSTANTIATE_TEST_SUITE_P(Voice, CameraFailures, testing::ValuesIn(kCameras), CaseName());

TEST_F(VoiceScreen, LeavingForgetsTheWatchedFeed)
{
    joinCall("103");
    voice.watch(QStringLiteral("2:screen"));

    runTask(voice.leave(Sound::Leave));

    EXPECT_EQ(voice.watched(), std::nullopt);
}

TEST_F(VoiceScreen, AFeedsFramesComeWhileItIsShownAndStopWhenTheLastViewGoes)
{
    joinCall("103");
    room().addRemote(QStringLiteral("7"));
    room().publishRemote(QStringLiteral("7"), {.sid = QStringLiteral("TR_v"),
                                               .kind = TrackKind::Video,
                                               .source = TrackSource::ScreenShare,
                                               .hasTrack = true});
    ASSERT_EQ(voice.feeds().size(), 1);
    const VideoFeed feed = voice.feeds()[0];
    QImage red(64, 36, QImage::Format_RGBA8888);
    red.fill(Qt::red);

    std::shared_ptr<VideoFrames> tile = voice.video(feed);
    std::shared_ptr<VideoFrames> view = voice.video(feed);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile, view);   // one source per feed, however many screens show it
    EXPECT_TRUE(tile->frame().isNull());
    QSignalSpy arrived(tile.get(), &VideoFrames::frameArrived);
    room().sendFrame(feed.trackSid, red);
    EXPECT_EQ(arrived.size(), 1);
    EXPECT_EQ(tile->frame(), red);

    tile.reset();
    EXPECT_EQ(room().calls.filter(QRegularExpression("^(show|hide)")), QStringList{"show TR_v"});
    view.reset();
    EXPECT_EQ(room().calls.filter(QRegularExpression("^(show|hide)")),
              (QStringList{"show TR_v", "hide TR_v"}));
    EXPECT_FALSE(voice.video({QStringLiteral("7"), QStringLiteral("TR_gone"), true}));
}

} // namespace

} // namespace tarvolin
