// The interface sounds: the throttling policy over scripted times, the groups, the ring loop and
// disposal, through a clip player that writes down what it is asked.
#include "platform/assets.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/sounds/ui_sounds.h"

#include "support/async.h"
#include "support/named_cases.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace tarvolin {

namespace {

// One step of a scripted case: the time is handed to the policy, so no test has to wait for a real
// gap to pass.
struct Ask
{
    qint64 atMs;
    Sound sound;
    SoundPolicy::Ask ask;
    bool plays;
};

struct PolicyCase
{
    const char *name;
    std::vector<Ask> asks;
};

const SoundPolicy::Ask kPlain{};
const SoundPolicy::Ask kInVoice{.inVoice = true};
const SoundPolicy::Ask kDirectInVoice{.direct = true, .inVoice = true};
const SoundPolicy::Ask kRinging{.ringing = true};

// A request with a message id and the other fields at their defaults, so repeats of one message
// can be told from new ones.
SoundPolicy::Ask message(const char *id)
{
    return {.messageId = QString::fromLatin1(id)};
}

// Asks on both sides of a gap pin it down: messages 4000 ms apart are too close and 4500 are
// enough. A refused ask does not restart the gap: Mute is refused at 50 yet plays at 90, only 40
// ms later. It does use up its message id: "2" is throttled at 100 and still refused at 9000, when
// "3" plays. A message kept quiet in voice starts no chat gap either, so the mention 10 ms later
// is heard.
const PolicyCase kPolicy[] = {
    {"MessagesFourSecondsApartPlayOnce",
     {{0, Sound::Message, kPlain, true}, {4000, Sound::Message, kPlain, false}}},
    {"MessagesFourAndAHalfSecondsApartBothPlay",
     {{0, Sound::Message, kPlain, true}, {4500, Sound::Message, kPlain, true}}},
    {"MentionASecondAfterAMessagePlays",
     {{0, Sound::Message, kPlain, true}, {1000, Sound::Mention, kPlain, true}}},
    {"MentionTooSoonAfterChatStaysQuiet",
     {{0, Sound::Message, kPlain, true}, {800, Sound::Mention, kPlain, false}}},
    {"SecondMentionTwoSecondsLaterStaysQuiet",
     {{0, Sound::Mention, kPlain, true}, {2000, Sound::Mention, kPlain, false},
      {3000, Sound::Mention, kPlain, true}}},
    {"SameMessageAsksOnceEvenAfterAThrottledAsk",
     {{0, Sound::Message, message("1"), true}, {100, Sound::Message, message("2"), false},
      {9000, Sound::Message, message("2"), false}, {9000, Sound::Message, message("3"), true}}},
    {"ChannelMessagesAreQuietInVoice",
     {{0, Sound::Message, kInVoice, false}, {10, Sound::Mention, kInVoice, true}}},
    {"DirectMessagesPlayInVoice", {{0, Sound::Message, kDirectInVoice, true}}},
    {"RingingSilencesMessagesPeopleAndStreams",
     {{0, Sound::Message, kRinging, false}, {0, Sound::Mention, kRinging, false},
      {0, Sound::UserJoin, kRinging, false}, {0, Sound::StreamStart, kRinging, false},
      {0, Sound::Join, kRinging, true}, {0, Sound::Mute, kRinging, true}}},
    {"OwnJoinSilencesPeopleFor900Ms",
     {{0, Sound::Join, kPlain, true}, {500, Sound::UserJoin, kPlain, false},
      {1000, Sound::UserJoin, kPlain, true}}},
    {"PeopleShareOneBucket",
     {{0, Sound::UserJoin, kPlain, true}, {1700, Sound::UserLeave, kPlain, false},
      {1800, Sound::UserLeave, kPlain, true}}},
    {"StreamsShareOneBucket",
     {{0, Sound::StreamStart, kPlain, true}, {700, Sound::StreamStop, kPlain, false},
      {800, Sound::StreamStop, kPlain, true}}},
    {"OwnCuesKeepTheirOwnShortGap",
     {{0, Sound::Mute, kPlain, true}, {50, Sound::Mute, kPlain, false},
      {60, Sound::Unmute, kPlain, true}, {90, Sound::Mute, kPlain, true}}},
    {"DisconnectWaitsLong",
     {{0, Sound::Disconnect, kPlain, true}, {1700, Sound::Disconnect, kPlain, false},
      {1800, Sound::Disconnect, kPlain, true}}},
};

class SoundPolicyCases : public testing::TestWithParam<PolicyCase> {};

TEST_P(SoundPolicyCases, AllowOnlyWhatTheGapsLeave)
{
    // One policy lives through the whole row, so each answer depends on the asks before it; a new
    // row starts with no memory.
    SoundPolicy policy;
    int step = 0;
    for (const Ask &ask : GetParam().asks) {
        EXPECT_EQ(policy.allow(ask.sound, ask.atMs, ask.ask), ask.plays)
            << "ask " << step << ": " << nameOf(ask.sound).toStdString() << " at " << ask.atMs;
        ++step;
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundPolicyCases, testing::ValuesIn(kPolicy), CaseName());

TEST(SoundPolicy, RemembersTheLast128MessageIds)
{
    SoundPolicy policy;
    qint64 now = 0;
    // The bound is inclusive, so ids 0 to 128 are asked. Steps of 5000 ms are wider than the
    // message gap, which leaves the id as the one reason for a refusal.
    for (int id = 0; id <= SoundPolicy::kRecentMessages; ++id, now += 5000)
        policy.allow(Sound::Message, now, {.messageId = QString::number(id)});
    // 129 ids asked: the first fell out, the second is still known.
    EXPECT_TRUE(policy.allow(Sound::Message, now, {.messageId = QStringLiteral("0")}));
    // Asking for "0" again stored it anew and pushed out "1", so "2" is now the oldest id still
    // known. The extra 5000 ms keep the gap from being the cause of the refusal.
    EXPECT_FALSE(policy.allow(Sound::Message, now + 5000, {.messageId = QStringLiteral("2")}));
}

// What the sounds asked of the player, in order.
class LoggedClips : public ClipPlayer
{
public:
    void playClip(const QString &asset) override { log << "play " + asset; }
    Stop loopClip(const QString &asset) override
    {
        log << "loop " + asset;
        // Writes a line at each call, so a loop stopped twice would show twice in the log.
        return [this, asset] { log << "stop " + asset; };
    }
    Stop playPart(qint64, qint64, double, Source) override { return [] {}; }
    void disposeClips() override { log << QStringLiteral("dispose"); }

    QStringList log;
};

class SoundsFixture : public testing::Test
{
protected:
    // The body runs after the members are built, so sounds already exists when the preferences are
    // loaded.
    SoundsFixture() { runTask(preferences.load()); }

    QTemporaryDir folder;
    Preferences preferences{std::make_shared<MemorySecureStore>(), folder.path()};
    LoggedClips clips;
    // The clock of sounds: the function given to it reads this field, and a test moves time by
    // assigning to it.
    qint64 now = 0;
    // Declared last because it is given the preferences, the clips and the clock above; it is also
    // the first to be destroyed.
    Sounds sounds{preferences, clips, [this] { return now; }};
};

TEST_F(SoundsFixture, PlaysOnlyTheGroupsSwitchedOn)
{
    // The talk key's group starts switched off and the voice group on, so of these two asks just
    // the join is heard.
    sounds.play(Sound::PttOn);
    sounds.play(Sound::Join);
    preferences.setSounds(SoundGroup::TalkKey, true);
    preferences.setSounds(SoundGroup::Voice, false);
    // A second passes between the two rounds, so that the switches and not a throttling gap decide
    // what is heard next.
    now = 1000;
    sounds.play(Sound::PttOn);
    sounds.play(Sound::Leave);
    EXPECT_EQ(clips.log, (QStringList{"play sounds/join.wav", "play sounds/ptt_on.wav"}));
}

// Asking for the ring that already plays adds nothing, while another ring stops the first loop
// before it starts its own. The second stopRing finds no ring and leaves the log alone.
TEST_F(SoundsFixture, RingKeepsTheSameLoopAndReplacesAnother)
{
    sounds.ring(Sound::RingIncoming);
    sounds.ring(Sound::RingIncoming);
    sounds.ring(Sound::RingOutgoing);
    // A ring keeps the message cues quiet.
    sounds.play(Sound::Message, {.messageId = QStringLiteral("7")});
    sounds.stopRing();
    sounds.stopRing();
    EXPECT_EQ(clips.log, (QStringList{"loop sounds/ring_incoming.wav", "stop sounds/ring_incoming.wav",
                                      "loop sounds/ring_outgoing.wav",
                                      "stop sounds/ring_outgoing.wav"}));
    EXPECT_FALSE(sounds.ringPlaying());
}

TEST_F(SoundsFixture, SwitchingCallsOffStopsTheRingAndKeepsItOff)
{
    sounds.ring(Sound::RingIncoming);
    // Switching the group off ends the running loop at once, without a call to stopRing; the next
    // ring is then refused.
    preferences.setSounds(SoundGroup::Calls, false);
    sounds.ring(Sound::RingOutgoing);
    EXPECT_EQ(clips.log, (QStringList{"loop sounds/ring_incoming.wav", "stop sounds/ring_incoming.wav"}));
    EXPECT_FALSE(sounds.ringPlaying());
}

TEST_F(SoundsFixture, DisposalStopsTheRingAndEverythingAfter)
{
    sounds.ring(Sound::RingOutgoing);
    sounds.dispose();
    sounds.play(Sound::Join);
    sounds.ring(Sound::RingIncoming);
    // The ring is stopped before the clips are disposed of, and the later play and ring leave no
    // trace.
    EXPECT_EQ(clips.log, (QStringList{"loop sounds/ring_outgoing.wav", "stop sounds/ring_outgoing.wav",
                                      "dispose"}));
}

TEST(SoundAssets, EveryCueHasItsFile)
{
    // A set drops repeats, so the size check at the end fails if two sounds name the same file.
    QSet<QString> assets;
    for (Sound sound : kSounds) {
        const QString asset = assetOf(sound);
        assets << asset;
        // EXPECT and not ASSERT, so one run names all the missing files.
        EXPECT_TRUE(QFileInfo(assetsFolder() + u'/' + asset).isFile()) << asset.toStdString();
    }
    EXPECT_EQ(assets.size(), qsizetype(kSounds.size()));
}

} // namespace

} // namespace tarvolin
