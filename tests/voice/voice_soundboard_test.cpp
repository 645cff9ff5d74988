#include "voice/voice_fixture.h"

#include "api/api_error.h"

#include "support/named_cases.h"

namespace tarvolin {

namespace {

using VoiceSoundboard = VoiceFixture;

QByteArray soundPlay(const QByteArray &account, const QByteArray &url = "https://cdn.test/horn.ogg",
                     const QByteArray &extra = {})
{
    return R"({"channel_id":"103","account_id":")" + account + R"(","sound_id":"907","url":")" + url
           + R"(","start_ms":250.7,"end_ms":1250)" + extra + "}";
}

const QByteArray kMyStop = R"({"channel_id":"103","account_id":"1"})";

// Waits until the gateway's events up to a marker event have reached the engine.
class SoundEvents : public VoiceFixture
{
protected:
    void dispatchAndSettle(const QString &t, const QByteArray &d)
    {
        backend.gateway().dispatch(t, d);
        backend.gateway().dispatch(QStringLiteral("TYPING_START"), R"({"channel_id":"marker"})");
        QObject context;
        bool marked = false;
        QObject::connect(&gateway, &Gateway::event, &context, [&](const GatewayEvent &event) {
            marked = marked || event.t == QStringLiteral("TYPING_START");
        });
        ASSERT_TRUE(waitUntil([&] { return marked; }));
    }
};

TEST_F(SoundEvents, AnotherMembersSoundPlaysAtTheBoardVolume)
{
    preferences.setSoundsVolume(0.5);
    joinCall("103");

    dispatchAndSettle("SOUND_PLAY", soundPlay("2", "https://cdn.test/horn.ogg", R"(,"gain":1.5)"));

    EXPECT_EQ(cues.parts, QStringList{"part 250-1250 0.75 https://cdn.test/horn.ogg"});
    EXPECT_EQ(voice.mySound(), std::nullopt);
}

TEST_F(SoundEvents, TheSameMembersNextSoundStopsTheFirstAndAStopEndsIt)
{
    joinCall("103");

    dispatchAndSettle("SOUND_PLAY", soundPlay("2", "https://cdn.test/a.ogg"));
    dispatchAndSettle("SOUND_PLAY", soundPlay("2", "https://cdn.test/b.ogg"));
    dispatchAndSettle("SOUND_STOP", R"({"channel_id":"103","account_id":"2"})");

    EXPECT_EQ(cues.parts.filter("stop"), (QStringList{"stop https://cdn.test/a.ogg",
                                                       "stop https://cdn.test/b.ogg"}));
}

TEST_F(SoundEvents, MyOwnSoundShowsItsProgressEvenWhenDeafened)
{
    preferences.setVoiceButtons(false, true);
    joinCall("103");
    nowMs = 5000;

    dispatchAndSettle("SOUND_PLAY", soundPlay("1"));

    EXPECT_EQ(voice.mySound(), (OwnSound{5000, 1000, "907"}));
    EXPECT_TRUE(cues.parts.isEmpty());
    dispatchAndSettle("SOUND_STOP", kMyStop);
    EXPECT_EQ(voice.mySound(), std::nullopt);
}

TEST_F(SoundEvents, MyOwnSoundEndsAfterItsLength)
{
    joinCall("103");

    dispatchAndSettle("SOUND_PLAY", R"({"channel_id":"103","account_id":"1","sound_id":"907",)"
                                    R"("url":"https://cdn.test/horn.ogg","start_ms":0,"end_ms":30})");

    ASSERT_TRUE(voice.mySound().has_value());
    EXPECT_TRUE(waitUntil([&] { return !voice.mySound(); }));
}

// Who is heard: a muted account, the switch that hears no sounds and deafen silence others;
// the own sound skips the first two.
struct HearCase
{
    const char *name;
    QByteArray account;
    bool mutedTwo, hearSounds, deafened;
    bool plays;
};

const HearCase kHearing[] = {
    {"member", "2", false, true, false, true},
    {"muted_member", "2", true, true, false, false},
    {"sounds_off", "2", false, false, false, false},
    {"deafened", "2", false, true, true, false},
    {"own_with_sounds_off", "1", false, false, false, true},
    {"own_deafened", "1", false, true, true, false},
};

class SoundHearing : public SoundEvents, public testing::WithParamInterface<HearCase> {};

TEST_P(SoundHearing, FollowsTheSwitches)
{
    const HearCase &row = GetParam();
    preferences.setSoundsMuted(QStringLiteral("2"), row.mutedTwo);
    preferences.setHearSounds(row.hearSounds);
    preferences.setVoiceButtons(false, row.deafened);
    joinCall("103");

    dispatchAndSettle("SOUND_PLAY", soundPlay(row.account));
    dispatchAndSettle("SOUND_STOP", R"({"channel_id":"103","account_id":")" + row.account + R"("})");

    EXPECT_EQ(cues.parts.filter("part").size(), row.plays ? 1 : 0);
    // A sound that never played has no clip to stop.
    EXPECT_EQ(cues.parts.filter("stop").size(), row.plays ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Voice, SoundHearing, testing::ValuesIn(kHearing), CaseName());

// Only an address on the web, or on this machine, is fetched.
struct AddressCase
{
    const char *name;
    const char *url;
    bool plays;
};

const AddressCase kAddresses[] = {
    {"https", "https://cdn.test/horn.ogg", true},
    {"loopback_http", "http://127.0.0.1:8080/sounds/horn.wav", true},
    {"localhost_http", "http://localhost:8080/horn.wav", true},
    {"ipv6_loopback", "http://[::1]:8080/horn.wav", true},
    {"plain_http", "http://cdn.test/horn.ogg", false},
    {"file", "file:///etc/passwd", false},
    {"share", "\\\\\\\\server\\\\share\\\\horn.wav", false},
    {"smb", "smb://server/share/horn.wav", false},
    {"path", "/home/someone/horn.wav", false},
    {"no_host", "https:///horn.ogg", false},
    {"with_credentials", "https://user:pass@cdn.test/horn.ogg", false},
    {"loopback_lookalike", "http://127.0.0.1.cdn.test/horn.ogg", false},
    {"ftp", "ftp://cdn.test/horn.ogg", false},
};

class SoundAddresses : public SoundEvents, public testing::WithParamInterface<AddressCase> {};

TEST_P(SoundAddresses, PlayOnlyFromTheWebOrThisMachine)
{
    joinCall("103");

    dispatchAndSettle("SOUND_PLAY", soundPlay("2", GetParam().url));

    EXPECT_EQ(cues.parts.size(), GetParam().plays ? 1 : 0) << cues.parts.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Voice, SoundAddresses, testing::ValuesIn(kAddresses), CaseName());

TEST_F(SoundEvents, OtherChannelsBrokenEventsAndIdleAreIgnored)
{
    dispatchAndSettle("SOUND_PLAY", soundPlay("2"));   // not in a call
    joinCall("103");
    dispatchAndSettle("SOUND_PLAY", R"({"channel_id":"104","account_id":"2","sound_id":"907",)"
                                    R"("url":"https://cdn.test/horn.ogg","start_ms":0,"end_ms":10})");
    dispatchAndSettle("SOUND_PLAY", R"({"channel_id":"103","account_id":"1","sound_id":"907"})");

    EXPECT_TRUE(cues.parts.isEmpty());
    EXPECT_EQ(voice.mySound(), std::nullopt);
}

TEST_F(SoundEvents, LeavingStopsEveryClipAndForgetsMySound)
{
    joinCall("103");
    dispatchAndSettle("SOUND_PLAY", soundPlay("2"));
    dispatchAndSettle("SOUND_PLAY", soundPlay("1", "https://cdn.test/mine.ogg"));

    runTask(voice.leave(Sound::Leave));

    EXPECT_EQ(cues.parts.filter("stop").size(), 2);
    EXPECT_EQ(voice.mySound(), std::nullopt);
}

TEST_F(SoundEvents, PressingMyPlayingSoundStopsItInstead)
{
    joinCall("103");
    backend.on("POST", "/api/v1/channels/103/sounds/909", FakeReply::json(204, ""));
    backend.on("DELETE", "/api/v1/channels/103/sounds", FakeReply::json(204, ""));
    runTask(voice.playSound(QStringLiteral("909")));
    dispatchAndSettle("SOUND_PLAY", soundPlay("1"));

    runTask(voice.playSound(QStringLiteral("907")));

    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/channels/103/sounds/909").size(), 1);
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/channels/103/sounds/907").size(), 0);
    EXPECT_EQ(backend.requestsTo("DELETE", "/api/v1/channels/103/sounds").size(), 1);
    EXPECT_EQ(voice.mySound(), std::nullopt);
}

TEST_F(VoiceSoundboard, ARefusedPlayReachesTheCaller)
{
    joinCall("103");
    backend.on("POST", "/api/v1/channels/103/sounds/909",
               FakeReply::json(403, R"({"error":"missing_access"})"));

    EXPECT_THROW(runTask(voice.playSound(QStringLiteral("909"))), ApiError);
}

TEST_F(VoiceSoundboard, NothingIsAskedOutsideACall)
{
    runTask(voice.playSound(QStringLiteral("909")));
    runTask(voice.stopSound());

    for (const FakeRequest &request : backend.requests())
        EXPECT_FALSE(request.path.contains("/sounds")) << request.path.constData();
}

} // namespace

} // namespace tarvolin
