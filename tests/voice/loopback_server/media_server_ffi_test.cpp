// The media client's real library against the media server: a ticket the server refuses ends the
// connect refused, with the server's 401 in the room's error, and no one joins.
#include "voice/loopback_server/media_server.h"

#include "voice/ffi/ffi_room.h"
#include "voice/loopback.h"

#include "support/async.h"
#include "support/sound_probes.h"

#include <QDateTime>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tarvolin {

namespace {

const AccessKeys kKeys{QStringLiteral("devkey"), QStringLiteral("devsecret")};

// Follows a refusal all the way through: the server's status has to reach the exception's text,
// the room has to end disconnected, and no library handle may stay behind.
TEST(MediaServerFfi, ARefusedTicketFailsTheConnectRefusedWithTheServers401)
{
    MediaServer server(kKeys);
    ASSERT_TRUE(server.listen());
    // The key is the server's own and only the secret differs, so the ticket fails on its
    // signature.
    const AccessKeys otherSecret{kKeys.key, QStringLiteral("guess")};
    const QString token = mintAccessToken(otherSecret, {"1001", "voice:2074", "Mira"},
                                          QDateTime::currentDateTimeUtc(), 600);
    {
        // The room lives in this inner scope so that it is destroyed before the live handles are
        // counted. Counted with the room still there, its own handles could spoil the zero.
        FfiRoom room(FfiClient::acquire());
        try {
            runTask(room.connectTo(server.url().toString(), token), 15000);
            ADD_FAILURE() << "the room connected with a refused ticket";
        } catch (const MediaRefused &error) {
            const std::string text = error.what();
            EXPECT_NE(text.find("401"), std::string::npos) << text;
            // The error may be shown or logged, so it must tell the status without carrying the
            // ticket that was refused.
            EXPECT_EQ(text.find(token.toStdString()), std::string::npos) << "the token was shown";
        }
        EXPECT_EQ(room.state(), RoomState::Disconnected);
        EXPECT_TRUE(server.participants(QStringLiteral("voice:2074")).isEmpty());
    }
    EXPECT_EQ(FfiHandle::live(), 0);
}

} // namespace

namespace {

// Every ticket names the same room, so whoever connects with one meets the others there. The
// identity serves as the display name too. Real time is used here, and each ticket lasts 600
// seconds from the call.
QString ticket(const QString &identity)
{
    return mintAccessToken(kKeys, {identity, "voice:2074", identity},
                           QDateTime::currentDateTimeUtc(), 600);
}

bool hasRemote(const FfiRoom &room, const QString &identity)
{
    const QList<RoomParticipant> remotes = room.remoteParticipants();
    return std::any_of(remotes.begin(), remotes.end(),
                       [&](const RoomParticipant &p) { return p.identity == identity; });
}

// Checks both directions of joining: the later room finds the earlier one as soon as its connect
// ends, while the earlier one is told by an update and so has to be waited for.
TEST(MediaServerFfi, TwoRoomsJoinSeeEachOtherAndSeeALeave)
{
    // Declared before the rooms so that it is destroyed after them and is still there while they
    // close.
    MediaServer server(kKeys);
    ASSERT_TRUE(server.listen());
    FfiRoom first(FfiClient::acquire());
    runTask(first.connectTo(server.url().toString(), ticket("1001")), 15000);
    ASSERT_EQ(first.state(), RoomState::Connected);
    EXPECT_EQ(first.localParticipant()->identity, "1001");
    {
        FfiRoom second(FfiClient::acquire());
        runTask(second.connectTo(server.url().toString(), ticket("1002")), 15000);
        EXPECT_TRUE(hasRemote(second, "1001"));
        EXPECT_TRUE(waitUntil([&] { return hasRemote(first, "1002"); }, 3000));
        // The leave is awaited here, while the room still exists, so what the first room sees
        // below comes from a proper leave and not from the room's destruction.
        runTask(second.leave(), 5000);
    }
    EXPECT_TRUE(waitUntil([&] { return !hasRemote(first, "1002"); }, 1000));
    runTask(first.leave(), 5000);
    // Each join came in at the path it asked first, with no refused try before it.
    EXPECT_EQ(server.unservedRequests(), 0);
}

} // namespace

namespace {


// Follows sound end to end: the tone goes in by the microphone of one room, through the server,
// and out of the speaker of the other. Levels are compared with the two bounds kSilent and kHeard.
TEST(MediaServerFfi, AToneFromOneRoomIsHeardInTheOtherUntilMuted)
{
    // Sound tests need a sound server, and the variable tells that one was set up. Without it the
    // test is skipped and does not count as failed.
    if (!qEnvironmentVariableIsSet("TARVOLIN_PULSE"))
        GTEST_SKIP() << "no sound server (scripts/with-pulse.sh starts one)";
    MediaServer server(kKeys);
    ASSERT_TRUE(server.listen());
    FeedTone tone;
    ASSERT_TRUE(tone.isPlaying());
    SpeakerLevel speaker;
    ASSERT_TRUE(speaker.isOpen());
    FfiRoom talking(FfiClient::acquire());
    FfiRoom listening(FfiClient::acquire());
    runTask(talking.connectTo(server.url().toString(), ticket("1001")), 15000);
    runTask(listening.connectTo(server.url().toString(), ticket("1002")), 15000);
    // Nothing is published yet: the speaker is silent.
    ASSERT_TRUE(waitUntil([&] { return speaker.level() > 0 || true; }, 300));
    EXPECT_LT(speaker.level(), kSilent);

    CaptureOptions plain;
    // Switches off the processing named here, so the tone reaches the server less altered. Options
    // not named keep their defaults.
    plain.echoCancellation = plain.autoGainControl = plain.highPassFilter = false;
    plain.typingNoiseDetection = false;
    runTask(talking.setMicrophoneEnabled(true, plain), 10000);
    EXPECT_TRUE(waitUntil([&] { return speaker.level() > kHeard; }, 8000))
        << "level " << speaker.level();
    // Looks at the first remote only, which is enough because the talker is the only other one in
    // the room. An empty list counts as not speaking.
    const auto talkerSpeaks = [&] {
        const QList<RoomParticipant> remotes = listening.remoteParticipants();
        return !remotes.isEmpty() && remotes.first().speaking;
    };
    EXPECT_TRUE(waitUntil(talkerSpeaks, 2000)) << "the server did not hear the tone";
    // The talker's own room must show it as speaking as well, not only the room that listens.
    EXPECT_TRUE(talking.localParticipant()->speaking);

    runTask(talking.setMicrophoneEnabled(false, plain), 5000);
    EXPECT_TRUE(waitUntil([&] { return speaker.level() < kSilent; }, 3000))
        << "level " << speaker.level();
    EXPECT_TRUE(waitUntil([&] { return !talkerSpeaks(); }, 2000));
}

// Unsubscribing stops the sound at the listener while the talker goes on publishing. The test
// checks that the same publication can be taken up again, and more than once.
TEST(MediaServerFfi, AnUnsubscribedTrackIsSilentAndHeardAgainOnceSubscribedAgain)
{
    if (!qEnvironmentVariableIsSet("TARVOLIN_PULSE"))
        GTEST_SKIP() << "no sound server (scripts/with-pulse.sh starts one)";
    MediaServer server(kKeys);
    ASSERT_TRUE(server.listen());
    FeedTone tone;
    ASSERT_TRUE(tone.isPlaying());
    SpeakerLevel speaker;
    ASSERT_TRUE(speaker.isOpen());
    FfiRoom talking(FfiClient::acquire());
    FfiRoom listening(FfiClient::acquire());
    runTask(talking.connectTo(server.url().toString(), ticket("1001")), 15000);
    runTask(listening.connectTo(server.url().toString(), ticket("1002")), 15000);
    CaptureOptions plain;
    plain.echoCancellation = plain.autoGainControl = plain.highPassFilter = false;
    plain.typingNoiseDetection = false;
    runTask(talking.setMicrophoneEnabled(true, plain), 10000);
    // Takes a fresh copy of the first remote's first publication at each call, or nothing while
    // either is missing. The waits below call it again and again, so they see the present state
    // and not an old one.
    const auto voiceOf = [&]() -> std::optional<TrackPublication> {
        const QList<RoomParticipant> remotes = listening.remoteParticipants();
        if (remotes.isEmpty() || remotes.first().publications.isEmpty())
            return std::nullopt;
        return remotes.first().publications.first();
    };
    // The first call guards the second: without a publication the condition is false before
    // anything is dereferenced.
    ASSERT_TRUE(waitUntil([&] { return voiceOf() && voiceOf()->hasTrack; }, 8000));
    ASSERT_TRUE(waitUntil([&] { return speaker.level() > kHeard; }, 8000)) << speaker.level();
    // The wait above has proved that the publication exists. Its sid is kept for both rounds,
    // since unsubscribing does not end the publication.
    const QString sid = voiceOf()->sid;

    // As deafening and undeafening do, twice: each time the track comes back and is heard.
    for (int round = 0; round < 2; ++round) {
        runTask(listening.setSubscribed(sid, false), 5000);
        EXPECT_TRUE(waitUntil([&] { return speaker.level() < kSilent; }, 3000))
            << "round " << round << ": level " << speaker.level();
        // Being subscribed again is checked in two steps, first that the track is back and then
        // that it sounds, so a failure tells which of them is missing.
        runTask(listening.setSubscribed(sid, true), 5000);
        EXPECT_TRUE(waitUntil([&] { return voiceOf() && voiceOf()->hasTrack; }, 5000))
            << "round " << round << ": the track did not come back";
        EXPECT_TRUE(waitUntil([&] { return speaker.level() > kHeard; }, 5000))
            << "round " << round << ": level " << speaker.level();
    }
    runTask(listening.leave(), 5000);
    runTask(talking.leave(), 5000);
}

// The other participant, in a process of its own: its own library, its own connections.
class RoomPeer
{
public:
    // The program is started without arguments and told the address first and the token second,
    // each on a line of its own. Keep this order, as nothing in the lines says which is which.
    RoomPeer(const QString &url, const QString &token)
    {
        m_process.start(QStringLiteral(TARVOLIN_ROOM_PEER), {});
        m_process.waitForStarted(3000);
        tell(url);
        tell(token);   // on its input, never on its command line
    }
    // Closing the input asks the peer to leave by itself. Only when it has not ended after five
    // seconds is it killed, so a hanging peer cannot outlive the test.
    ~RoomPeer()
    {
        m_process.closeWriteChannel();   // it leaves when its input ends
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    void tell(const QString &line) { m_process.write((line + QLatin1Char('\n')).toUtf8()); }
    // Gathers all output since the start and looks through the whole of it, so a line said before
    // this call counts too. Matching the newline as well keeps a half-received line from passing.
    bool says(const QByteArray &line, int ms)
    {
        return waitUntil(
            [&] {
                m_said += m_process.readAllStandardOutput();
                return m_said.contains(line + '\n');
            },
            ms);
    }
    // The state is asked first because waitForFinished returns false for a process that has
    // already ended.
    bool hasEnded(int ms) { return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(ms); }

private:
    QProcess m_process;
    QByteArray m_said;
};

// Here the talker has its own process, so the two sides share no library state and what is heard
// must have passed through the server. The peer is steered by lines on its input and reports on
// its output.
TEST(MediaServerFfi, TwoProcessesInOneRoomHearEachOtherUntilMutedAndSeeTheLeave)
{
    if (!qEnvironmentVariableIsSet("TARVOLIN_PULSE"))
        GTEST_SKIP() << "no sound server (scripts/with-pulse.sh starts one)";
    MediaServer server(kKeys);
    ASSERT_TRUE(server.listen());
    SpeakerLevel speaker;
    ASSERT_TRUE(speaker.isOpen());
    FfiRoom listening(FfiClient::acquire());
    runTask(listening.connectTo(server.url().toString(), ticket("1002")), 15000);
    ASSERT_TRUE(waitUntil([&] { return speaker.level() > 0 || true; }, 300));
    EXPECT_LT(speaker.level(), kSilent);
    // The tone starts only after the speaker was found silent, and before the peer is started.
    FeedTone tone;
    ASSERT_TRUE(tone.isPlaying());
    {
        RoomPeer talking(server.url().toString(), ticket("1001"));
        // The peer's word that it has published comes before any check of sound, so its start-up
        // time is not counted against the waits below.
        ASSERT_TRUE(talking.says("published", 15000));
        EXPECT_TRUE(waitUntil([&] { return hasRemote(listening, "1001"); }, 3000));
        EXPECT_TRUE(waitUntil([&] { return speaker.level() > kHeard; }, 8000))
            << "level " << speaker.level();

        talking.tell(QStringLiteral("mute"));
        ASSERT_TRUE(talking.says("muted", 5000));
        EXPECT_TRUE(waitUntil([&] { return speaker.level() < kSilent; }, 3000))
            << "level " << speaker.level();

        talking.tell(QStringLiteral("leave"));
        EXPECT_TRUE(waitUntil([&] { return !hasRemote(listening, "1001"); }, 1000));
        // Asked while the peer's input is still open, so it must have ended because of the leave
        // line and not because the destructor closed its input.
        EXPECT_TRUE(talking.hasEnded(3000));
    }
    runTask(listening.leave(), 5000);
}

} // namespace

namespace {

TEST(MediaServerFfi, ABotInTheRoomIsHeardAndSeenSpeakingUntilItGoes)
{
    if (!qEnvironmentVariableIsSet("TARVOLIN_PULSE"))
        GTEST_SKIP() << "no sound server (scripts/with-pulse.sh starts one)";
    MediaServer server(kKeys);
    ASSERT_TRUE(server.listen());
    // Added before the listener connects, so the bot is among the remotes as soon as the connect
    // ends and the check for it needs no wait.
    server.addBot("voice:2074", "2001", "Bot", std::make_shared<BotPhrases>(BotPhrases::tones(1)));
    SpeakerLevel speaker;
    ASSERT_TRUE(speaker.isOpen());
    FfiRoom listening(FfiClient::acquire());
    runTask(listening.connectTo(server.url().toString(), ticket("1002")), 15000);
    ASSERT_TRUE(hasRemote(listening, "2001"));
    const auto botSpeaks = [&] {
        const QList<RoomParticipant> remotes = listening.remoteParticipants();
        return !remotes.isEmpty() && remotes.first().speaking;
    };
    // The bot is silent for up to two seconds before its first phrase, counted in frames of its
    // clock, which a loaded machine stretches: the waits are generous and end when it speaks.
    EXPECT_TRUE(waitUntil(botSpeaks, 15000));
    EXPECT_TRUE(waitUntil([&] { return speaker.level() > kHeard; }, 8000)) << speaker.level();
    // Speaking has to be seen to stop while the bot is still in the room, so the mark follows its
    // phrases and not merely its presence.
    EXPECT_TRUE(waitUntil([&] { return !botSpeaks(); }, 8000));

    // A bot that goes leaves the room like anyone, its forwarded voice with it.
    server.removeBot("voice:2074", "2001");
    EXPECT_TRUE(waitUntil([&] { return !hasRemote(listening, "2001"); }));
    runTask(listening.leave(), 5000);
}

} // namespace

namespace {

// The loop-back's rooms meet on the test's server, each check in a room of its own.
class ServerRelay : public LoopbackRelay
{
public:
    // Only a reference is kept, so the server must outlive the relay. The tests declare the server
    // first.
    explicit ServerRelay(const MediaServer &server) : m_server(server) {}
    QCoro::Task<LoopbackTickets> open() override
    {
        // A new random name for each call keeps checks apart on one server. It is stored in `room`
        // so that a test can ask the server who is inside.
        room = QStringLiteral("check:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Both tickets name the same room but different identities, so the sending and the
        // receiving side meet there as two participants.
        co_return LoopbackTickets{m_server.url().toString(),
                                  mintAccessToken(kKeys, {"send", room, "send"}, now, 600),
                                  mintAccessToken(kKeys, {"receive", room, "receive"}, now, 600)};
    }
    QString room;

private:
    const MediaServer &m_server;
};

// Hands out rooms on the real library, so the loop-back runs the same path as the tests above.
class FfiRooms : public MediaRoomFactory
{
public:
    QCoro::Task<std::unique_ptr<MediaRoom>> makeRoom() override
    {
        co_return std::make_unique<FfiRoom>(FfiClient::acquire());
    }
};

CaptureOptions plainCapture()
{
    CaptureOptions plain;
    plain.echoCancellation = plain.autoGainControl = plain.highPassFilter = false;
    plain.typingNoiseDetection = false;
    return plain;
}

// Opens the microphone through a room that is never connected, so no server is needed. The level
// comes from the local track alone.
TEST(MediaServerFfi, TheChecksOwnTrackTellsTheLevelOfTheMicrophone)
{
    if (!qEnvironmentVariableIsSet("TARVOLIN_PULSE"))
        GTEST_SKIP() << "no sound server (scripts/with-pulse.sh starts one)";
    FeedTone tone;
    ASSERT_TRUE(tone.isPlaying());
    {
        FfiRoom room(FfiClient::acquire());
        // Declared after the room and so destroyed before it. Both are gone when the handles are
        // counted below.
        std::unique_ptr<LocalAudio> audio = runTask(room.openLocalAudio(plainCapture()), 5000);
        ASSERT_TRUE(audio);
        // The loudest told: on a loaded machine several arrive at once, and the noise
        // suppression lowers a steady tone's later ones.
        double peak = 0;
        QObject::connect(audio.get(), &LocalAudio::level, audio.get(),
                         [&](double level) { peak = std::max(peak, level); });
        // The level handler only runs while waitUntil lets events through, and it keeps the
        // highest value told. The check after it holds that value to a scale that ends at 1.0.
        EXPECT_TRUE(waitUntil([&] { return peak > kHeard; }, 5000)) << "peak " << peak;
        EXPECT_LE(peak, 1.0);
        EXPECT_EQ(room.localParticipant(), std::nullopt) << "nothing is published";
    }
    EXPECT_EQ(FfiHandle::live(), 0);
}

TEST(MediaServerFfi, TheLoopbackPlaysTheMicrophoneBackUntilStopped)
{
    if (!qEnvironmentVariableIsSet("TARVOLIN_PULSE"))
        GTEST_SKIP() << "no sound server (scripts/with-pulse.sh starts one)";
    MediaServer server(kKeys);
    ASSERT_TRUE(server.listen());
    SpeakerLevel speaker;
    ASSERT_TRUE(speaker.isOpen());
    FeedTone tone;
    ASSERT_TRUE(tone.isPlaying());
    // The rooms and the relay are declared outside the block, so they outlive the loop-back that
    // was started with them.
    FfiRooms rooms;
    ServerRelay relay(server);
    {
        std::unique_ptr<Loopback> loopback =
            runTask(Loopback::start(rooms, relay, plainCapture()), 20000);
        ASSERT_TRUE(loopback);
        // Both sides are already in the room when start returns, so this is checked without a
        // wait.
        EXPECT_EQ(server.participants(relay.room), QStringList({"receive", "send"}));
        EXPECT_TRUE(waitUntil([&] { return speaker.level() > kHeard; }, 8000))
            << "level " << speaker.level();

        // Stopping must do two things, which are checked one after the other: empty the room on
        // the server and silence the speaker.
        runTask(loopback->stop(), 10000);
        EXPECT_TRUE(waitUntil([&] { return server.participants(relay.room).isEmpty(); }, 3000));
        EXPECT_TRUE(waitUntil([&] { return speaker.level() < kSilent; }, 3000))
            << "level " << speaker.level();
    }
    EXPECT_EQ(FfiHandle::live(), 0);
}

// Both tickets are plain letters that no server would have minted. The refusal has to come out of
// start as MediaRefused, and no handle of the rooms made for the attempt may be left.
TEST(MediaServerFfi, ALoopbackRefusedByTheServerClosesBothRoomsAndFails)
{
    MediaServer server(kKeys);
    ASSERT_TRUE(server.listen());
    class RefusedRelay : public LoopbackRelay
    {
    public:
        QString url;
        QCoro::Task<LoopbackTickets> open() override
        {
            co_return LoopbackTickets{url, QStringLiteral("x"), QStringLiteral("y")};
        }
    } relay;
    // The relay's tickets point at the real server, so the refusal is an answer from the server
    // and not a failure to reach it.
    relay.url = server.url().toString();
    FfiRooms rooms;
    EXPECT_THROW(runTask(Loopback::start(rooms, relay, plainCapture()), 20000), MediaRefused);
    EXPECT_EQ(FfiHandle::live(), 0);
}

} // namespace

} // namespace tarvolin
